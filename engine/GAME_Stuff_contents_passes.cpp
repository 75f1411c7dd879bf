// Level contents over areas and the whole map: the level's stuff list,
// lights at the stairs, locks, mimics, dimmed lights and floor motifs.
#include <cstring>
#include <vector>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"

namespace {

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// A lock without dice of its own, and its key.
const Dice default_lock = parse_dice("1d10");
constexpr int default_key = 1;

// The cells (x outer, y inner) of the area's bounding rectangle that belong
// to it, or of the whole active map for area 0.
template <class Visit>
void for_area_cells(int area, Visit visit) {
  if (area == 0) {
    for (int x = 1; x <= map_size; ++x)
      for (int y = 1; y <= map_size; ++y) visit(x, y);
    return;
  }
  if (!is_area(area)) return;
  const AreaRecord& a = areas[area];
  for (int x = a.x1; x <= a.x2; ++x)
    for (int y = a.y1; y <= a.y2; ++y)
      if (on_map(x, y, 0) && map_cells(x, y).area_index == area) visit(x, y);
}

bool is_dark_built_floor(int block) {
  return block > 50 && block % 2 == 1 && std::strstr(block_names[block], "natural") == nullptr;
}

bool names_floor(int block) {
  return in_range(block, 51, block_count) && std::strcmp(block_names[block], "-") != 0;
}

// Adds one level-stuff entry with the finder's relaxations: when the chance
// passed but nothing was placed, drop no_content, then no_beings, then
// need_passable.
void place_level_entry(LocationSpec& work, int area, int depth) {
  for (;;) {
    clear_tried_areas();
    add_stuff(work, area, depth, work);
    if (shutting_down || work.placed_count > 0 || !dice_is_set(work.chance)) return;
    if (work.no_content != 0)
      work.no_content = 0;
    else if (work.no_beings != 0)
      work.no_beings = 0;
    else if (work.need_passable != 0)
      work.need_passable = 0;
    else
      return;
  }
}

// The light put beside stairs down: a torch on a room's wall, else a light
// that suits the area.
void light_stair_area(int number, int depth) {
  const AreaRecord& area = areas[number];
  LocationSpec spec{};
  spec.area = narrow<uint16_t>(number);
  spec.stuff_type = stuff_type::furniture;
  spec.width = 1;
  spec.height = 1;
  spec.spot_mode = 2;
  if (area.kind == area_kind::room) spec.spot_mode = area.cell_count > 42 && random_percent() > 70 ? 2 : 5;
  LocationSpec spot;
  find_location_spot(spec, depth, spot);
  bool torch = spec.spot_mode == 5 && spot.result_x != 0;
  if (spec.spot_mode == 5 && spot.result_x == 0) {
    spec.spot_mode = 2;
    find_location_spot(spec, depth, spot);
  }
  if (spot.result_x == 0) return;
  int light = 4;
  if (!torch) {
    if (is_natural_kind(area.kind)) {
      light = random_percent() > 50 ? 61 : 7;
    } else {
      const int pick = random_int(5);
      light = pick == 0 ? 5 : pick == 1 ? 61 : 6;
    }
  }
  add_furniture(spot.result_x, spot.result_y, light, depth);
}

}  // namespace

void add_level_stuff(int depth) {
  depth = trace_enter(depth, trace_id::add_level_stuff);
  bool previous_placed = false, item_placed = false;
  int previous_area = 0;
  for (int i = 1; i <= 100; ++i) {
    const LocationSpec& entry = current_level.level_stuff[i];
    if (entry.stuff_type == 0) continue;
    if ((entry.after_success != 0 && !previous_placed) ||
        (entry.after_failure != 0 && previous_placed) ||
        (entry.unless_item_placed != 0 && item_placed))
      continue;
    LocationSpec work = entry;
    if (work.stuff_type == stuff_type::being || work.stuff_type == stuff_type::being_group) {
      if (work.min_size == 0) work.min_size = 49;
      if (work.need_kind == 0 && work.need_content == 0 && areas.highest() > 10) {
        work.min_exits = 1;
        work.need_passable = 1;
      }
    }
    work.area_order = 0;
    if (work.content_ref == 0) work.no_content = 1;
    place_level_entry(work, entry.same_area != 0 ? previous_area : 0, depth);
    if (shutting_down) return;
    previous_placed = work.placed_count > 0;
    if (!previous_placed && entry.stop_on_failure != 0) break;
    if (!previous_placed) continue;
    previous_area = work.area;
    if (entry.stuff_type == stuff_type::item || entry.stuff_type == stuff_type::item_group)
      item_placed = true;
  }
  // The demigods of a fixed-start level are game play.
}

void set_stair_protectors(int depth) {
  depth = trace_enter(depth, trace_id::set_stair_protectors);
  for (int number = 1; number <= areas.highest(); ++number) {
    const AreaRecord& area = areas[number];
    // being_count stays 0 (beings are game play): every area with stairs down counts.
    if (area.flags[stairs_down_flag] == 0 || area.being_count != 0) continue;
    if (area.kind != area_kind::special && find_area_furniture(number, 1, {4, 5, 6, 7, 61}) == Point{})
      light_stair_area(number, depth);
    if (shutting_down) return;
    // The guards themselves are beings of game play; their number is rolled.
    if (find_area_furniture(number, 1, {furniture::stairs_down}) == Point{}) return;
    const int level = current_level.level_index;
    const int guards = roll_dice(parse_dice(level == 1 ? "1d2" : "1d2+1"));
    if (level > 1 && areas[number].cell_count > 80 && guards < 3) random_percent();  // one more

  }
}

void lock_area_furniture(int area, int chance, int furniture, Dice lock, int key, int depth) {
  depth = trace_enter(depth, trace_id::lock_area_furniture);
  if (chance == 0) return;
  if (!dice_is_set(lock)) lock = default_lock;
  if (key == 0) key = default_key;
  for_area_cells(area, [&](int x, int y) {
    MapCell& cell = map_cells(x, y);
    if (cell.furniture != furniture || cell.lock_level != 0 || cell.lock_key != 0 ||
        cell.hidden_being != 0)
      return;
    if (random_percent() > chance) return;
    cell.furniture_state = 0;
    cell.lock_level = narrow<uint8_t>(roll_dice(lock));
    cell.lock_key = narrow<uint16_t>(key);
    update_furniture_state(x, y, depth);
  });
}

void doors_to_mimics(int area, int chance, int kind, int depth, bool secret_doors_only) {
  trace_enter(depth, trace_id::doors_to_mimics);
  for_area_cells(is_area(area) ? area : 0, [&](int x, int y) {
    if (random_percent() > chance) return;
    MapCell& cell = map_cells(x, y);
    if (cell.lock_key != 0) return;
    const bool hides = secret_doors_only ? is_secret_door(x, y, 0) != 0
                                         : is_door(x, y, 0, 0) && cell.lock_level == 0;
    if (hides) cell.hidden_being = narrow<uint16_t>(kind);
  });
}

void dim_area_lighhts(int area, int chance, int depth) {
  trace_enter(depth, trace_id::dim_area_lighhts);
  if (chance == 0) return;
  const int first = is_area(area) ? area : 1;
  const int last = is_area(area) ? area : areas.highest();
  for (int number = first; number <= last; ++number) {
    if (random_percent() > chance) continue;
    for_area_cells(number, [](int x, int y) {
      if (in_range(map_cells(x, y).furniture, 4, 7)) map_cells(x, y).furniture_state = 1;
    });
  }
}

// The first dark built floor of the area's inner rectangle becomes the
// floor of the whole area.
void unify_area_floors(int area) {
  if (!is_area(area)) return;
  const AreaRecord& a = areas[area];
  int floor = 0;
  for (int x = a.x1 + 1; x <= a.x2 - 1 && floor == 0; ++x)
    for (int y = a.y1 + 1; y <= a.y2 - 1 && floor == 0; ++y)
      if (on_map(x, y, 0) && map_cells(x, y).area_index == area &&
          is_dark_built_floor(map_cells(x, y).block))
        floor = map_cells(x, y).block;
  if (floor == 0) return;
  for_area_cells(area, [floor](int x, int y) {
    if (map_cells(x, y).block > 50) write_block(x, y, floor);
  });
}

// Every other cell of the centre's floor b becomes block b + 1: the light
// twin of a dark floor, or, after a floor shift left a light floor in the
// centre, the dark floor it came from (a two-tone pattern). Nothing changes
// when the centre is no floor or b + 1 names no floor.
void checker_area_floors(int area) {
  if (!is_area(area)) return;
  const AreaRecord& a = areas[area];
  if (a.kind == area_kind::corridor || is_natural_kind(a.kind) || a.exit_cells > 4) return;
  if (!on_map(a.centre_x, a.centre_y, 0)) return;
  const int floor = map_cells(a.centre_x, a.centre_y).block;
  if (floor <= 50 || !names_floor(floor + 1)) return;
  for_area_cells(area, [&](int x, int y) {
    if (map_cells(x, y).block == floor && ((x - a.x1) + (y - a.y1)) % 2 == 1)
      write_block(x, y, floor + 1);
  });
}

// Specials and vaults only: every dark floor becomes the light floor of the
// preceding colour pair; the first pair has none before it and stays.
void shift_area_floors(int area) {
  if (!is_area(area)) return;
  const int kind = areas[area].kind;
  if (kind != area_kind::special && kind != area_kind::vault) return;
  for_area_cells(area, [](int x, int y) {
    const int block = map_cells(x, y).block;
    if (block > 50 && block % 2 == 1 && names_floor(block - 1))
      write_block(x, y, block - 1);
  });
}
