// Special stuff: floor pictures of W x H cells, laid as a block of
// consecutive ids into the special-stuff word of the cells, and the
// catalogue of their identifiers.
#include <cctype>

#include "GAME_Stuff.h"
#include "GAME_Stuff_location_internal.h"

const CheckedArray<SpecialStuffEntry, 1, special_stuff_kind_count> special_stuff_kinds{{
    {1, "ss_rug_3x3"},
    {10, "ss_pentagram_3x3"},
    {19, "ss_mosaic_5x5"},
    {44, "ss_blood_circle_3x3"},
}};

std::string special_stuff_identifier(int id) {
  for (int k = 1; k <= special_stuff_kind_count; ++k)
    if (special_stuff_kinds[k].first_id == id) return special_stuff_kinds[k].identifier;
  return "";
}

int special_stuff_by_name(const std::string& identifier) {
  for (int k = 1; k <= special_stuff_kind_count; ++k)
    if (identifier == special_stuff_kinds[k].identifier) return special_stuff_kinds[k].first_id;
  return 0;
}

bool special_stuff_size(const std::string& identifier, int& width, int& height) {
  width = 0;
  height = 0;
  const size_t n = identifier.size();
  if (n < 4 || identifier[n - 4] != '_' || identifier[n - 2] != 'x') return false;
  const char w = identifier[n - 3], h = identifier[n - 1];
  if (w < '1' || w > '9' || h < '1' || h > '9') return false;
  width = w - '0';
  height = h - '0';
  return true;
}

namespace {
// The block of spec around the centre of its search rectangle: its centre
// and half sizes; false when the identifier gives no size or the centre is
// off the map.
struct Block {
  int centre_x, centre_y, half_width, half_height, cells;
};
bool special_block(const LocationSpec& spec, int area, Block& block) {
  if (!is_area(area)) return false;
  int width = 0, height = 0;
  if (!special_stuff_size(special_stuff_identifier(spec.stuff_id), width, height)) return false;
  const SearchRect rect = search_rect(areas[area], spec.place);
  block = {rect.x + rect.width / 2, rect.y + rect.height / 2, width / 2, height / 2, width * height};
  return on_map(block.centre_x, block.centre_y, 0);
}

// Cells of the block on the map, floor, in the centre cell's area and free
// of special stuff.
int free_block_cells(const Block& block) {
  const int owner = map_cells(block.centre_x, block.centre_y).area_index;
  int count = 0;
  for (int x = block.centre_x - block.half_width; x <= block.centre_x + block.half_width; ++x)
    for (int y = block.centre_y - block.half_height; y <= block.centre_y + block.half_height; ++y)
      if (is_floor(x, y, 0) && map_cells(x, y).area_index == owner && map_cells(x, y).special_stuff == 0)
        ++count;
  return count;
}
}  // namespace

bool special_stuff_fits(const LocationSpec& spec, int area) {
  Block block{};
  return special_block(spec, area, block) && free_block_cells(block) == block.cells;
}

// All or nothing: the ids are written only when every cell of the block is
// free floor of the centre's area.
void lay_special_stuff(LocationSpec& spec, int /*depth*/) {
  Block block{};
  if (!special_block(spec, spec.area, block) || free_block_cells(block) != block.cells) return;
  int id = spec.stuff_id;
  for (int x = block.centre_x - block.half_width; x <= block.centre_x + block.half_width; ++x)
    for (int y = block.centre_y - block.half_height; y <= block.centre_y + block.half_height; ++y) {
      map_cells(x, y).special_stuff = narrow<uint16_t>(id++);
      ++spec.placed_count;
      spec.result_x = narrow<uint8_t>(x);
      spec.result_y = narrow<uint8_t>(y);
    }
  areas[spec.area].flags[special_stuff_flag] = 1;
}
