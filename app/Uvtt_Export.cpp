#include "Uvtt_Export.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "Base64.h"
#include "Files.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "Map_Facts.h"
#include "Map_Picture.h"
#include "Png_Writer.h"
#include "Uvtt_Walls.h"

namespace {

using Json = nlohmann::ordered_json;

Json point(double x, double y) { return {{"x", x}, {"y", y}}; }
Json point(GridCorner corner) { return {{"x", corner.x}, {"y", corner.y}}; }

Json wall_lines(bool secret_doors_open, const SceneCrop& crop) {
  Json lines = Json::array();
  for (const WallLine& line : trace_wall_lines(secret_doors_open)) {
    Json points = Json::array();
    for (const GridCorner corner : line) points.push_back(point(GridCorner{corner.x - crop.left, corner.y - crop.top}));
    lines.push_back(std::move(points));
  }
  return lines;
}

bool is_portal_furniture(int f, const UvttOptions& options) {
  return is_door_kind(f) || (f == furniture::door_secret && options.secret_doors_as_portals);
}

// True when the door at (x, y) closes a passage running west-east, so its
// leaf stands north-south: floor on both of those sides, or else walls on
// both of the others.
bool door_blocks_west_east(int x, int y, bool secret_doors_open) {
  auto open = [secret_doors_open](int cx, int cy) { return is_open_cell(cx, cy, secret_doors_open); };
  if (open(x - 1, y) && open(x + 1, y)) return true;
  if (open(x, y - 1) && open(x, y + 1)) return false;
  return !open(x, y - 1) && !open(x, y + 1);
}

// A door as a portal: its leaf across the middle of its cell from wall to
// wall, rotated with the leaf (0 along x, a quarter turn along y). Every
// door is written closed, as the tabletops read "closed": false as a
// window; the tabletop opens it in play. "kind" and "left_open" say what
// the map holds, for importers that look.
Json door_portal(int x, int y, const UvttOptions& options, const SceneCrop& crop) {
  const MapCell& cell = map_cells(x, y);
  const int sx = x - crop.left, sy = y - crop.top;
  const double cx = sx - 0.5, cy = sy - 0.5;
  const bool leaf_along_y = door_blocks_west_east(x, y, options.secret_doors_as_portals);
  Json bounds = leaf_along_y ? Json::array({point(cx, sy - 1), point(cx, sy)})
                             : Json::array({point(sx - 1, cy), point(sx, cy)});
  return {{"position", point(cx, cy)},
          {"bounds", std::move(bounds)},
          {"rotation", leaf_along_y ? std::numbers::pi / 2 : 0.0},
          {"closed", true},
          {"freestanding", false},
          {"kind", door_kind_names[door_kind_of(cell.furniture)]},
          {"left_open", cell.furniture != furniture::door_secret && cell.furniture_state == 1}};
}

Json portals(const UvttOptions& options, const SceneCrop& crop) {
  Json list = Json::array();
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x)
      if (is_portal_furniture(map_cells(x, y).furniture, options)) list.push_back(door_portal(x, y, options, crop));
  return list;
}

struct LightLook {
  int furniture;
  double range;  // in cells
  const char* color;  // ARGB
};
constexpr int crystal_formation = 61;
constexpr LightLook light_looks[] = {
    {4, 5, "ffffa040"},                  // torch: warm orange
    {5, 4, "ffffd890"},                  // candelabrum: soft candle yellow
    {6, 6, "ffff8030"},                  // brazier: deep orange
    {7, 7, "ffff7a20"},                  // campfire: the widest, reddish
    {crystal_formation, 3, "ff80d0ff"},  // crystal formation: a faint cold blue
};

const LightLook* light_look(int f) {
  for (const LightLook& look : light_looks)
    if (look.furniture == f) return &look;
  return nullptr;
}

// Where a light shines from: the middle of its cell, or for a light in a
// wall (a torch) just inside the first open cell beside it, so the wall
// does not swallow its light.
Json light_position(int x, int y, const SceneCrop& crop) {
  const double cx = x - crop.left - 0.5, cy = y - crop.top - 0.5;
  if (is_open_cell(x, y, false)) return point(cx, cy);
  constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
  for (int d = 0; d < 4; ++d)
    if (is_open_cell(x + dx[d], y + dy[d], false)) return point(cx + 0.6 * dx[d], cy + 0.6 * dy[d]);
  return point(cx, cy);
}

// Every light on the map; a light the level dimmed (state 1) shines at half
// intensity.
Json lights(const SceneCrop& crop) {
  Json list = Json::array();
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x) {
      const MapCell& cell = map_cells(x, y);
      const LightLook* look = light_look(cell.furniture);
      if (!look) continue;
      list.push_back({{"position", light_position(x, y, crop)},
                      {"range", look->range},
                      {"intensity", cell.furniture_state == 1 ? 0.5 : 1.0},
                      {"color", look->color},
                      {"shadows", true}});
    }
  return list;
}

}  // namespace

SceneCrop scene_crop() {
  int first_x = map_size + 1, last_x = 0, first_y = map_size + 1, last_y = 0;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y)
      if (map_cells(x, y).area_index != 0) {
        first_x = std::min(first_x, x), last_x = std::max(last_x, x);
        first_y = std::min(first_y, y), last_y = std::max(last_y, y);
      }
  if (last_x == 0) return {0, 0, map_size, map_size};
  const int left = std::max(first_x - 2, 0), top = std::max(first_y - 2, 0);
  return {left, top, std::min(last_x + 1, map_size) - left, std::min(last_y + 1, map_size) - top};
}

namespace {

// The crop at options.pixels_per_cell, refused when a side is too long.
SceneCrop checked_crop(const UvttOptions& options) {
  const SceneCrop crop = scene_crop();
  const int longest = std::max(crop.width, crop.height);
  if (longest * options.pixels_per_cell > largest_scene_side)
    throw SceneTooLarge(format_text(
        "the scene's picture would be %d x %d pixels, more than %d on a side; --uvtt-ppc %d or less fits",
        crop.width * options.pixels_per_cell, crop.height * options.pixels_per_cell, largest_scene_side,
        largest_scene_side / longest));
  return crop;
}

void draw_cropped(Picture& target, const UvttOptions& options, const SceneCrop& crop) {
  const int cs = options.pixels_per_cell;
  target.set_size(crop.width * cs, crop.height * cs);
  MapOptions look = map_options;
  look.player_map = !options.game_master_picture;
  draw_map_section(target, look, MapFrame{cs, -crop.left * cs, -crop.top * cs, map_size * cs});
}

}  // namespace

void draw_scene_picture(Picture& target, const UvttOptions& options) {
  draw_cropped(target, options, checked_crop(options));
}

nlohmann::ordered_json uvtt_document(const UvttOptions& options) {
  const SceneCrop crop = checked_crop(options);
  Json scene = Json::object();
  scene["format"] = 0.3;
  scene["resolution"] = {{"map_origin", point(GridCorner{0, 0})},
                         {"map_size", point(GridCorner{crop.width, crop.height})},
                         {"pixels_per_grid", options.pixels_per_cell}};
  scene["crop_offset"] = point(GridCorner{crop.left, crop.top});
  scene["line_of_sight"] = wall_lines(options.secret_doors_as_portals, crop);
  scene["objects_line_of_sight"] = Json::array();
  scene["portals"] = portals(options, crop);
  scene["environment"] = {{"baked_lighting", false}, {"ambient_light", "ff000000"}};
  scene["lights"] = lights(crop);
  Picture picture;
  draw_cropped(picture, options, crop);
  scene["image"] = base64_text(png_bytes_releasing(picture).view());
  return scene;
}

std::string uvtt_text(const UvttOptions& options) { return uvtt_document(options).dump(1, '\t') + "\n"; }

void write_uvtt(const std::string& path, const UvttOptions& options) { write_output_file(path, uvtt_text(options)); }

std::string uvtt_name_beside(const std::string& png_path) { return name_beside(png_path, ".dd2vtt"); }
