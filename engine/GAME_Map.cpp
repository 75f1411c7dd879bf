// The map grid with its side layers, the direction and name tables, and the
// cell routines the whole generator shares.
#include "GAME_Map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GAME_Dungeon.h"
#include "GAME_Global.h"

// Loops over the map run from 1 to map_size, while storage and the stencil's full extent use
// map_storage; place_area clips each rectangle to 1..map_size.
int map_size = 0;
CheckedGrid<MapCell, map_storage> map_cells;
MapColumnChanges map_column_changes;

// set_block sets a cell here only for a wall block (1..50) written with the impenetrable flag, and
// resets it to 0 whenever the cell ends up with a floor block.
Layer impenetrable_layer;
// Set to 1 by set_block for each cell that ends up with a floor block; free_run_length stops at
// the first cell marked here.
Layer dug_layer;
Layer fill_visited_layer;
// Holds the block numbers of cells still to be committed; place_area writes each nonzero entry
// through set_block, and clear zeroes only the columns of its extent.
StencilLayer stencil_layer;
Layer mark_layer;
Layer mark_block_layer;
Layer mark_area_layer;
Layer dead_end_layer;
Layer hallway_end_layer;

// build_ring_list fills entries 0..ring_list_length-1 and, when room is left, writes {0, 0} after
// the last one.
CheckedArray<RingEntry, 0, ring_list_capacity - 1> ring_list;
int ring_list_length = 0;

// ---- Directions -------------------------------------------------------

const CheckedArray<Step, 1, 4> direction_step{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
// Entry 0 is no step; entries 1, 3, 5 and 7 equal direction_step 1 to 4, and the even entries are
// the diagonals between them.
const CheckedArray<Step, 0, 8> neighbour_step{
    {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
// For direction d, the two steps across direction_step[d]: first the previous direction in the
// 1..4 order, then the next one; for d = 1 they are (-1, 0), direction 4, and (1, 0), direction 2.
const CheckedArray<CheckedArray<Step, 1, 2>, 1, 4> side_step{{
    {{{-1, 0}, {1, 0}}},
    {{{0, -1}, {0, 1}}},
    {{{1, 0}, {-1, 0}}},
    {{{0, 1}, {0, -1}}},
}};

int opposite_direction(int direction) {
  check_index(direction, 1, 4);
  // Two places on in the 1..4 cycle: 1 gives 3, 2 gives 4, 3 gives (4 % 4) + 1 = 1, and 4 gives 2.
  return (direction + 1) % 4 + 1;
}

// ---- Names ------------------------------------------------------------

const CheckedArray<const char*, 0, block_count> block_names{{
    "-",
    // 1..9
    "bl_wall_stone_blue", "bl_wall_stone_brown", "bl_wall_stone_gold", "bl_wall_stone_green",
    "bl_wall_stone_grey", "bl_wall_stone_purple", "bl_wall_stone_red", "bl_wall_stone_sand",
    "bl_wall_stone_turquoise",
    // 10..17
    "bl_wall_block_blue", "bl_wall_block_brown", "bl_wall_block_gold", "bl_wall_block_green",
    "bl_wall_block_grey", "bl_wall_block_purple", "bl_wall_block_red", "bl_wall_block_turquoise",
    // 18..25
    "bl_wall_moss_blue", "bl_wall_moss_brown", "bl_wall_moss_gold", "bl_wall_moss_green",
    "bl_wall_moss_grey", "bl_wall_moss_purple", "bl_wall_moss_red", "bl_wall_moss_turquoise",
    // 26..33
    "bl_wall_sewer_blue", "bl_wall_sewer_brown", "bl_wall_sewer_gold", "bl_wall_sewer_green",
    "bl_wall_sewer_grey", "bl_wall_sewer_purple", "bl_wall_sewer_red", "bl_wall_sewer_turquoise",
    // 34
    "bl_wall_wood",
    // 35..46
    "bl_wall_tile_azure", "bl_wall_tile_blue", "bl_wall_tile_brown", "bl_wall_tile_gold",
    "bl_wall_tile_green", "bl_wall_tile_grey", "bl_wall_tile_lavender", "bl_wall_tile_mantis",
    "bl_wall_tile_purple", "bl_wall_tile_red", "bl_wall_tile_sand", "bl_wall_tile_turquoise",
    // 47..50
    "-", "-", "-", "-",
    // 51..64
    "bl_floor_natural_blue", "bl_floor_natural_blue_light", "bl_floor_natural_brown",
    "bl_floor_natural_brown_light", "bl_floor_natural_green", "bl_floor_natural_green_light",
    "bl_floor_natural_grey", "bl_floor_natural_grey_light", "bl_floor_natural_purple",
    "bl_floor_natural_purple_light", "bl_floor_natural_red", "bl_floor_natural_red_light",
    "bl_floor_natural_turquoise", "bl_floor_natural_turquoise_light",
    // 65..78
    "bl_floor_block_blue", "bl_floor_block_blue_light", "bl_floor_block_brown",
    "bl_floor_block_brown_light", "bl_floor_block_green", "bl_floor_block_green_light",
    "bl_floor_block_grey", "bl_floor_block_grey_light", "bl_floor_block_purple",
    "bl_floor_block_purple_light", "bl_floor_block_red", "bl_floor_block_red_light",
    "bl_floor_block_turquoise", "bl_floor_block_turquoise_light",
    // 79..94
    "bl_floor_plate_blue", "bl_floor_plate_blue_light", "bl_floor_plate_brown",
    "bl_floor_plate_brown_light", "bl_floor_plate_gold", "bl_floor_plate_gold_light",
    "bl_floor_plate_green", "bl_floor_plate_green_light", "bl_floor_plate_grey",
    "bl_floor_plate_grey_light", "bl_floor_plate_purple", "bl_floor_plate_purple_light",
    "bl_floor_plate_red", "bl_floor_plate_red_light", "bl_floor_plate_turquoise",
    "bl_floor_plate_turquoise_light",
    // 95..96
    "bl_floor_wood", "bl_floor_wood_light",
    // 97..100
    "-", "-", "-", "-",
}};

// The index of each name is the furniture number that furniture_by_name returns for it.
const CheckedArray<const char*, 0, furniture_count> furniture_ids{{
    "-",
    "fu_stairs_down", "fu_stairs_up", "fu_teleporter", "fu_light_torch", "fu_light_stand",
    "fu_light_brazier", "fu_light_campfire", "fu_door", "fu_door_locked", "fu_door_cell",
    "fu_door_secret", "fu_chest", "fu_chest_shop", "fu_barrel", "fu_barrel_shop", "fu_crate",
    "fu_crate_shop", "fu_coffin", "fu_sarcophagus", "fu_armorstand", "fu_armorstand_shop",
    "fu_weaponrack", "fu_weaponrack_shop", "fu_bookcase", "fu_bookcase_shop", "fu_table",
    "fu_table_shop", "fu_altar", "fu_pedestal", "fu_cauldron", "fu_crystal_ball",
    "fu_statue_gargoyle", "fu_statue_humanoid", "fu_statue_symbol", "fu_statue_other",
    "fu_statue_clonomancer", "fu_wall_disappearing", "fu_switch", "fu_table_broken", "fu_chair",
    "fu_chair_broken", "fu_throne", "fu_bed", "fu_bed_broken", "fu_pillar", "fu_pillar_broken",
    "fu_totem", "fu_rubble", "fu_stalagmite", "fu_painting", "fu_tapestry", "fu_forge",
    "fu_well", "fu_well_dry", "fu_basin", "fu_basin_dry", "fu_target_dummy", "fu_target",
    "fu_tube", "fu_text", "fu_crystal", "fu_block", "fu_block_gold", "fu_block_green", "fu_egg",
}};

// Runs in step with furniture_ids, but shop and plain kinds share names, such as both "chest"
// entries, so a display name cannot be turned back into a number.
const CheckedArray<const char*, 0, furniture_count> furniture_display_names{{
    "-",
    "stairs down", "stairs up", "teleporter", "torch", "candelabrum",
    "brazier", "campfire", "door", "locked door", "cell door",
    "secret door", "chest", "chest", "barrel", "barrel", "crate",
    "crate", "coffin", "sarcophagus", "armor stand", "armor stand",
    "weapon rack", "weapon rack", "bookcase", "bookcase", "table",
    "table", "altar", "pedestal", "cauldron", "orb stand",
    "gargoyle statue", "statue", "statue", "statue",
    "statue", "wall", "switch", "broken table", "chair",
    "broken chair", "throne", "bed", "broken bed", "pillar", "broken pillar",
    "totem", "rubble", "stalagmite", "painting", "tapestry", "forge",
    "well", "dry well", "basin", "empty basin", "target dummy", "target",
    "tube", "text", "crystal formation", "stone block", "stone block", "stone block", "egg",
}};

int block_by_name(const std::string& name) {
  // Unused slots (0, 47..50, 97..100) are all named "-", so without this early return the loop
  // would give 47; an unknown name also gives 0, the same as no block.
  if (name == "-") return 0;
  for (int b = 1; b <= block_count; ++b)
    if (name == block_names[b]) return b;
  return 0;
}

int furniture_by_name(const std::string& name) {
  // The loop starts at 0, so "-" gives 0 while an unknown name gives -1.
  for (int f = 0; f <= furniture_count; ++f)
    if (name == furniture_ids[f]) return f;
  return -1;
}

// ---- Cell tests -------------------------------------------------------

void report_off_map(int x, int y, int depth) {
  // The flag is set before the report, so it is already set whatever report_error does.
  error_flag = true;
  report_error(depth, format_text("Coordinates (%3.3d,%3.3d) are outside of the map!", x, y), true);
}

namespace {
// 0 for no block, 1 for a wall block (1..50), 2 for a floor block (51..).
int block_base(int block) { return block == 0 ? 0 : (block <= 50 ? 1 : 2); }
}  // namespace

int get_block_base(int x, int y, int block, int depth) {
  depth = trace_enter(depth, trace_id::get_block_base);
  // A block number in 1..block_count is classed without reading the map; for block 0 or an
  // out-of-range number the cell is read, and there any block up to 50, block 0 included, counts
  // as wall (1), unlike block_base.
  if (block >= 1 && block <= block_count) return block_base(block);
  if (!on_map(x, y, depth)) return 0;
  return map_cells(x, y).block > 50 ? 2 : 1;
}

bool is_free_wall(int x, int y, int depth) {
  depth = trace_enter(depth, trace_id::is_free_wall);
  // A furniture value below 1 counts as no furniture on the wall.
  return is_wall(x, y, depth) && get_furniture(x, y, depth) < 1;
}

bool is_impenetrable_wall(int x, int y, int depth) {
  depth = trace_enter(depth, trace_id::is_impenetrable_wall);
  return on_map(x, y, depth) && impenetrable_layer(x, y) != 0;
}

int get_area(int x, int y, int depth) {
  depth = trace_enter(depth, trace_id::get_area);
  // Gives the cell's area kind, not its area index; 0 off the map.
  return on_map(x, y, depth) ? map_cells(x, y).area_kind : 0;
}

// ---- Writing cells ----------------------------------------------------

// A claimed cell keeps its block when the new block has the same base, so an
// area that claims an already placed wall or floor keeps its colour.
void set_block(int x, int y, int block, int area_kind, int area_index, bool impenetrable,
               int depth) {
  depth = trace_enter(depth, trace_id::set_block);
  if (!on_map(x, y, depth)) return;
  const uint8_t new_block = narrow<uint8_t>(block);
  const uint8_t new_kind = narrow<uint8_t>(area_kind);
  const uint8_t new_index = narrow<uint8_t>(area_index);
  MapCell& cell = map_cells(x, y);
  note_column_changed(x);
  // A claimed cell keeps its block unless the base changes: a cell of an area holding wall block 5
  // stays 5 when claimed with wall block 10, but becomes 60 when written with floor block 60.
  if (cell.area_index == 0 || block_base(new_block) != block_base(cell.block))
    cell.block = new_block;
  if (new_block <= 50 && impenetrable) impenetrable_layer(x, y) = 1;
  // Only a change from unclaimed to claimed counts; claiming an owned cell again, or writing index
  // 0, leaves the counter as it is.
  if (cell.area_index == 0 && new_index > 0) ++dungeon.claimed_cell_count;
  cell.area_kind = new_kind;
  cell.area_index = new_index;
  // The test uses the block the cell now holds, which is a floor only when the new block was one.
  if (cell.block > 50) {
    dug_layer(x, y) = 1;
    impenetrable_layer(x, y) = 0;
  }
}

// Only the stencil's extent can hold cells to commit; they are set in the
// same x-major order as a scan of the whole rectangle would meet them.
void place_area(int x1, int y1, int x2, int y2, int area_kind, int area_index, bool impenetrable,
                int depth) {
  depth = trace_enter(depth, trace_id::place_area);
  // The rectangle is cut to the map, then to the stencil's extent; when nothing is left, the
  // clipped x1 exceeds x2 and no cell is visited.
  const CellRect part = stencil_layer.clip(std::max(x1, 1), std::max(y1, 1), std::min(x2, map_size),
                                           std::min(y2, map_size));
  for (int x = part.x1; x <= part.x2; ++x)
    for (int y = part.y1; y <= part.y2; ++y)
      if (const int value = stencil_layer.at(x, y); value != 0)
        set_block(x, y, value, area_kind, area_index, impenetrable, depth);
}

void fill_map_rect(int x1, int y1, int x2, int y2, const MapCell& border, const MapCell& inner) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      if (on_map(x, y, 0)) {
        // The outline of the rectangle takes border and the rest inner: for 1..3 by 1..3, eight
        // cells get border and (2, 2) gets inner; cells that on_map rejects are skipped.
        map_cells(x, y) = (x == x1 || x == x2 || y == y1 || y == y2) ? border : inner;
        note_column_changed(x);
      }
}

void StencilLayer::clear() {
  if (extent_.x1 <= extent_.x2) {
    // Storage is x-major: the extent's columns are one run of bytes.
    uint8_t* first = &cells_(extent_.x1, 1);
    // One memset of (x2 - x1 + 1) columns of map_storage bytes each, starting at row 1 of the
    // first column, relies on the x-major layout.
    std::memset(first, 0, static_cast<size_t>(extent_.x2 - extent_.x1 + 1) * map_storage);
  }
  // After the reset, clip returns whatever the blank extent gives, and the next clear writes
  // nothing unless that extent has x1 <= x2.
  extent_ = blank_extent;
}

void StencilLayer::fill_column_run(int x, int y1, int y2, uint8_t value) {
  for (uint8_t& cell : cells_.column_run(x, y1, y2)) cell = value;
  (*this)(x, y1);
  (*this)(x, y2);
}

StencilLayer& StencilLayer::operator=(const Layer& layer) {
  cells_ = layer;
  // A whole copied layer may hold values anywhere, so the extent spans all storage and clear and
  // clip then cover every column.
  extent_ = {1, 1, map_storage, map_storage};
  return *this;
}

CellRect StencilLayer::clip(int x1, int y1, int x2, int y2) const {
  // The intersection of the rectangle and the extent; either pair can end reversed when they do
  // not overlap.
  return {std::max(x1, extent_.x1), std::max(y1, extent_.y1), std::min(x2, extent_.x2),
          std::min(y2, extent_.y2)};
}

void clear_map() {
  const MapCell empty{};
  // Covers the whole storage square with default cells, but fill_map_rect writes only the cells
  // on_map accepts.
  fill_map_rect(1, 1, map_storage, map_storage, empty, empty);
}

// ---- Neighbourhoods ---------------------------------------------------

// Ties go to the block that reached the winning count first, in neighbour order.
int dominant_floor_block(int x, int y) {
  // Indexed by floor block numbers only, since only floor neighbours are counted; a count never
  // exceeds 8.
  CheckedArray<uint8_t, 51, 255> counts{};
  int best = 0;
  int best_count = 0;
  for (int n = 1; n <= 8; ++n) {
    const int nx = x + neighbour_step[n].dx;
    const int ny = y + neighbour_step[n].dy;
    if (!is_floor(nx, ny, 0)) continue;
    const int block = map_cells(nx, ny).block;
    const int count = ++counts[block];
    // For neighbours holding 60, 61, 61, 60 in order, 61 reaches 2 first and wins, because the
    // second 60 only equals that count.
    if (count > best_count) {
      best = block;
      best_count = count;
    }
  }
  // 0 when no neighbour is floor.
  return best;
}

int adjacent_area_floor_block(int x, int y) {
  if (!on_map(x, y, 0)) return 0;
  // With index 0 the cell matches unclaimed floor neighbours too.
  const int area = map_cells(x, y).area_index;
  for (int d = 1; d <= 4; ++d) {
    const int nx = x + direction_step[d].dx;
    const int ny = y + direction_step[d].dy;
    // The first orthogonal floor neighbour of the same area, in direction order, gives the block.
    if (is_floor(nx, ny, 0) && map_cells(nx, ny).area_index == area) return map_cells(nx, ny).block;
  }
  return 0;
}

// Neighbours off the map are skipped silently, so a cell on the map's edge is
// never reported; the depth only traces the floor tests.
Point adjacent_area_floor(int x, int y, int area_index, int depth) {
  for (int d = 1; d <= 4; ++d) {
    const int nx = x + direction_step[d].dx;
    const int ny = y + direction_step[d].dy;
    if (on_map(nx, ny, 0) && is_floor(nx, ny, depth) && map_cells(nx, ny).area_index == area_index)
      return {nx, ny};
  }
  // A default Point when no orthogonal neighbour is a floor of that area.
  return {};
}

namespace {
bool listed(std::span<const int> list, int value) {
  for (int entry : list)
    if (entry == value) return true;
  return false;
}
}  // namespace

int count_neighbours(int x, int y, int neighbourhood, int base_filter, std::span<const int> area_kinds,
                     std::span<const int> area_indexes) {
  // Any value other than 4 takes neighbour_step entries 1..neighbourhood, so 8 gives the full
  // ring.
  const bool orthogonal = neighbourhood == 4;
  const int last = orthogonal ? 4 : neighbourhood;
  int count = 0;
  for (int n = 1; n <= last; ++n) {
    const Step step = orthogonal ? direction_step[n] : neighbour_step[n];
    const int nx = x + step.dx;
    const int ny = y + step.dy;
    if (!on_map(nx, ny, 0)) continue;
    // With base_filter 0, every neighbour on the map counts and both lists are ignored; an empty
    // list puts no limit on its field.
    if (base_filter != 0) {
      const MapCell& cell = map_cells(nx, ny);
      // A neighbour with block 0 is read from the map by get_block_base and so counts as wall (1).
      if (get_block_base(nx, ny, 0, 0) != base_filter) continue;
      if (!area_kinds.empty() && !listed(area_kinds, cell.area_kind)) continue;
      if (!area_indexes.empty() && !listed(area_indexes, cell.area_index)) continue;
    }
    ++count;
  }
  return count;
}

int free_run_length(int x, int y, int direction) {
  const Step step = direction_step[direction];
  // The start cell counts as 1 whatever its state: when the next two cells are undug and the third
  // dug, the result is 3.
  int length = 1;
  for (int cx = x + step.dx, cy = y + step.dy; on_map(cx, cy, 0) && dug_layer(cx, cy) == 0;
       cx += step.dx, cy += step.dy)
    ++length;
  return length;
}

int cell_distance(int x1, int y1, int x2, int y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // Euclidean distance rounded down: (0, 0) to (3, 4) gives 5, and a diagonal step gives 1.
  return static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy)));
}

// ---- Ring list --------------------------------------------------------

namespace {
void add_ring_cell(int x, int y) {
  // Cells off the map or past capacity are dropped without notice, so rings near an edge come out
  // shorter.
  if (ring_list_length >= ring_list_capacity || !on_map(x, y, 0)) return;
  ring_list[ring_list_length++] = {narrow<uint8_t>(x), narrow<uint8_t>(y)};
}
}  // namespace

// The centre is always entry 0; each ring r runs clockwise from its top-left
// corner: top edge east, east edge south, bottom edge west, west edge north.
void build_ring_list(int x, int y, int radius) {
  ring_list_length = 0;
  // The centre is stored without checking the map or the list's capacity.
  ring_list[ring_list_length++] = {narrow<uint8_t>(x), narrow<uint8_t>(y)};
  // Ring r adds 2r + 1 + 2r + 2r + 2r - 1 = 8r cells, so a full list of radius 2 holds 1 + 8 + 16
  // = 25 entries.
  for (int r = 1; r <= radius; ++r) {
    for (int cx = x - r; cx <= x + r; ++cx) add_ring_cell(cx, y - r);
    for (int cy = y - r + 1; cy <= y + r; ++cy) add_ring_cell(x + r, cy);
    for (int cx = x + r - 1; cx >= x - r; --cx) add_ring_cell(cx, y + r);
    for (int cy = y + r - 1; cy >= y - r + 1; --cy) add_ring_cell(x - r, cy);
  }
  // {0, 0} after the last entry marks the list's end for readers that do not use ring_list_length.
  if (ring_list_length < ring_list_capacity) ring_list[ring_list_length] = {0, 0};
}
