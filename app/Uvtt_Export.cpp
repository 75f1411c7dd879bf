#include "Uvtt_Export.h"

#include <numbers>
#include <utility>

#include "Base64.h"
#include "Files.h"
#include "GAME_Map.h"
#include "Png_Writer.h"
#include "Uvtt_Walls.h"

namespace {

using Json = nlohmann::ordered_json;

Json point(double x, double y) { return {{"x", x}, {"y", y}}; }
Json point(GridCorner corner) { return {{"x", corner.x}, {"y", corner.y}}; }

Json wall_lines(bool secret_doors_open) {
  Json lines = Json::array();
  for (const WallLine& line : trace_wall_lines(secret_doors_open)) {
    Json points = Json::array();
    for (const GridCorner corner : line) points.push_back(point(corner));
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
// wall, rotated with the leaf (0 along x, a quarter turn along y).
Json door_portal(int x, int y, const UvttOptions& options) {
  const MapCell& cell = map_cells(x, y);
  const double cx = x - 0.5, cy = y - 0.5;
  const bool leaf_along_y = door_blocks_west_east(x, y, options.secret_doors_as_portals);
  Json bounds = leaf_along_y ? Json::array({point(cx, y - 1), point(cx, y)})
                             : Json::array({point(x - 1, cy), point(x, cy)});
  return {{"position", point(cx, cy)},
          {"bounds", std::move(bounds)},
          {"rotation", leaf_along_y ? std::numbers::pi / 2 : 0.0},
          {"closed", cell.furniture == furniture::door_secret || cell.furniture_state != 1},
          {"freestanding", false}};
}

Json portals(const UvttOptions& options) {
  Json list = Json::array();
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x)
      if (is_portal_furniture(map_cells(x, y).furniture, options)) list.push_back(door_portal(x, y, options));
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
Json light_position(int x, int y) {
  if (is_open_cell(x, y, false)) return point(x - 0.5, y - 0.5);
  constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
  for (int d = 0; d < 4; ++d)
    if (is_open_cell(x + dx[d], y + dy[d], false))
      return point(x - 0.5 + 0.6 * dx[d], y - 0.5 + 0.6 * dy[d]);
  return point(x - 0.5, y - 0.5);
}

// Every light on the map; a light the level dimmed (state 1) shines at half
// intensity.
Json lights() {
  Json list = Json::array();
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x) {
      const MapCell& cell = map_cells(x, y);
      const LightLook* look = light_look(cell.furniture);
      if (!look) continue;
      list.push_back({{"position", light_position(x, y)},
                      {"range", look->range},
                      {"intensity", cell.furniture_state == 1 ? 0.5 : 1.0},
                      {"color", look->color},
                      {"shadows", true}});
    }
  return list;
}

}  // namespace

bool picture_fits_uvtt(const Picture& picture) {
  return map_size > 0 && picture.width() == picture.height() && picture.width() % map_size == 0 &&
         picture.width() > 0;
}

nlohmann::ordered_json uvtt_document(const Picture& picture, const UvttOptions& options) {
  Json scene = Json::object();
  scene["format"] = 0.3;
  scene["resolution"] = {{"map_origin", point(GridCorner{0, 0})},
                         {"map_size", point(GridCorner{map_size, map_size})},
                         {"pixels_per_grid", picture.width() / map_size}};
  scene["line_of_sight"] = wall_lines(options.secret_doors_as_portals);
  scene["objects_line_of_sight"] = Json::array();
  scene["portals"] = portals(options);
  scene["environment"] = {{"baked_lighting", false}, {"ambient_light", "ff000000"}};
  scene["lights"] = lights();
  scene["image"] = base64_text(png_bytes(picture));
  return scene;
}

std::string uvtt_text(const Picture& picture, const UvttOptions& options) {
  return uvtt_document(picture, options).dump(1, '\t') + "\n";
}

void write_uvtt(const std::string& path, const Picture& picture, const UvttOptions& options) {
  if (!picture_fits_uvtt(picture))
    throw FileWriteError("Could not write \"" + path + "\": the picture has no whole number of pixels per cell");
  write_whole_file(path, uvtt_text(picture, options));
}

std::string uvtt_name_beside(const std::string& png_path) { return name_beside(png_path, ".uvtt"); }
