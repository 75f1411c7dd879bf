// The Universal VTT scene export, read back by a reader written here from
// the format's description: walls on exactly the open/closed cell borders
// of the crop, merged into few segments, one closed portal per door, every
// light, and the player's picture inside at the scene's grid.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Cell_Raster.h"
#include "GAME_Map.h"
#include "Map_Export.h"
#include "Map_View.h"
#include "Base64.h"
#include "Files.h"
#include "Uvtt_Export.h"
#include "Uvtt_Walls.h"
#include "cli_run.h"
#include "map_text.h"
#include "shipped_data.h"

namespace {

using Json = nlohmann::json;

// ---- The independent reader ------------------------------------------------

struct Point {
  double x = 0, y = 0;
};
struct Portal {
  Point position;
  Point from, to;
  double rotation = 0;
  bool closed = false, freestanding = true;
  std::string kind;
  bool left_open = false;
};
struct Light {
  Point position;
  double range = 0, intensity = 0;
  std::string color;
  bool shadows = false;
};
struct Scene {
  double format = 0;
  Point origin, size;
  int pixels_per_grid = 0;
  int crop_x = 0, crop_y = 0;  // map cells cut away at the left and top
  std::vector<std::vector<Point>> walls;
  // Only the number of object walls is kept; the scene tests expect none.
  size_t object_walls = 0;
  std::vector<Portal> portals;
  bool baked_lighting = true;
  std::string ambient_light;
  std::vector<Light> lights;
  std::string image;  // the decoded bytes
};

// at() throws for a missing key, so a field missing from the document fails the test with an
// exception.
Point read_point(const Json& j) { return {j.at("x").get<double>(), j.at("y").get<double>()}; }

// Exactly 8 hexadecimal digits with no prefix. The ambient check below reads the last six as the
// colour after a two-digit alpha.
bool is_argb(const std::string& text) {
  if (text.size() != 8) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Standard base64 alphabet. Each character adds 6 bits and a byte is emitted once 8 are collected;
// decoding stops at the first '='. For "Zg==", 25 and 32 give 1632 after 12 bits, and 1632 >> 4 =
// 102, the byte 'f'.
std::string decode_base64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0, count = 0;
  for (const char c : text) {
    if (c == '=') break;
    const size_t value = alphabet.find(c);
    if (value == std::string::npos) throw std::runtime_error("not base64");
    bits = bits << 6 | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

Scene read_scene(const std::string& text) {
  // parse throws on text that is not JSON, which fails the calling test.
  const Json j = Json::parse(text);
  Scene scene;
  scene.format = j.at("format").get<double>();
  const Json& resolution = j.at("resolution");
  scene.origin = read_point(resolution.at("map_origin"));
  scene.size = read_point(resolution.at("map_size"));
  scene.pixels_per_grid = resolution.at("pixels_per_grid").get<int>();
  scene.crop_x = j.at("crop_offset").at("x").get<int>();
  scene.crop_y = j.at("crop_offset").at("y").get<int>();
  for (const Json& line : j.at("line_of_sight")) {
    std::vector<Point> points;
    for (const Json& p : line) points.push_back(read_point(p));
    scene.walls.push_back(std::move(points));
  }
  scene.object_walls = j.at("objects_line_of_sight").size();
  for (const Json& p : j.at("portals")) {
    const Json& bounds = p.at("bounds");
    // A portal's leaf must be given by exactly two end points.
    if (bounds.size() != 2) throw std::runtime_error("a portal's bounds are not two points");
    scene.portals.push_back({read_point(p.at("position")), read_point(bounds[0]), read_point(bounds[1]),
                             p.at("rotation").get<double>(), p.at("closed").get<bool>(),
                             p.at("freestanding").get<bool>(), p.at("kind").get<std::string>(),
                             p.at("left_open").get<bool>()});
  }
  scene.baked_lighting = j.at("environment").at("baked_lighting").get<bool>();
  scene.ambient_light = j.at("environment").at("ambient_light").get<std::string>();
  for (const Json& l : j.at("lights"))
    scene.lights.push_back({read_point(l.at("position")), l.at("range").get<double>(),
                            l.at("intensity").get<double>(), l.at("color").get<std::string>(),
                            l.at("shadows").get<bool>()});
  // The image field holds the scene's picture as base64 text; the PNG bytes are kept decoded from
  // it.
  scene.image = decode_base64(j.at("image").get<std::string>());
  return scene;
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Pixels&) const = default;
};

// Decodes PNG bytes into 8-bit RGB; an empty result when they are no PNG.
Pixels decode_png(const std::string& bytes) {
  // libpng's simplified reading API requires version to be set before begin_read.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Asking for RGB makes PNG_IMAGE_SIZE width x height x 3 bytes. The row stride of 0 below means
  // rows packed without gaps.
  image.format = PNG_FORMAT_RGB;
  Pixels pixels{static_cast<int>(image.width), static_cast<int>(image.height),
                std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) return {};
  return pixels;
}

// ---- What the map says -----------------------------------------------------

bool is_door(int f) { return f >= furniture::door && f <= furniture::door_cell; }
bool is_light(int f) { return (f >= 4 && f <= 7) || f == 61; }

// Floors and doors let sight through; secret doors only when they are portals.
bool open_in_map(int x, int y, bool secret_doors_open) {
  // Cells off the map are closed, so an open cell on the map's edge has a wall along the edge.
  if (x < 1 || y < 1 || x > map_size || y > map_size) return false;
  const MapCell& cell = map_cells(x, y);
  if (cell.furniture == furniture::door_secret) return secret_doors_open;
  // A cell is open when its block value is above 50, or when it holds a door.
  return cell.block > 50 || is_door(cell.furniture);
}

// A unit border: between cells (x, y) and (x + 1, y) when vertical, else
// between (x, y) and (x, y + 1); x, y from 0.
using Border = std::tuple<bool, int, int>;

// How often the scene's walls cover each unit border; a failure for any
// segment off the grid or not along it.
std::map<Border, int> covered_borders(const Scene& scene) {
  // Counts are kept rather than a set, so a border covered twice can be found.
  std::map<Border, int> covered;
  for (const auto& line : scene.walls) {
    EXPECT_GE(line.size(), 2u);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Point a = line[i], b = line[i + 1];
      const bool on_grid = a.x == std::floor(a.x) && a.y == std::floor(a.y) && b.x == std::floor(b.x) &&
                           b.y == std::floor(b.y);
      EXPECT_TRUE(on_grid) << "segment off the cell corners";
      EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << "segment not along a cell border";
      // Bad segments are reported above and then skipped, so they are not counted as covering
      // anything.
      if (!on_grid || (a.x == b.x) == (a.y == b.y)) continue;
      const bool vertical = a.x == b.x;
      const int from = static_cast<int>(vertical ? std::min(a.y, b.y) : std::min(a.x, b.x));
      const int to = static_cast<int>(vertical ? std::max(a.y, b.y) : std::max(a.x, b.x));
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x <= scene.size.x && a.y <= scene.size.y) << "a wall outside the crop";
      // Back to map cells: the crop cut crop_x, crop_y cells away.
      const int ax = static_cast<int>(a.x) + scene.crop_x, ay = static_cast<int>(a.y) + scene.crop_y;
      for (int k = from; k < to; ++k)
        ++covered[vertical ? Border{true, ax, k + 1 + scene.crop_y} : Border{false, k + 1 + scene.crop_x, ay}];
    }
  }
  return covered;
}

// Every open/closed border covered exactly once and nothing else covered.
void expect_walls_on_open_borders(const Scene& scene, bool secret_doors_open) {
  std::map<Border, int> covered = covered_borders(scene);
  int missed = 0, doubled = 0;
  // a runs from 0 to map_size, so the borders with both map edges are included; cells off the map
  // count as closed.
  for (int a = 0; a <= map_size; ++a)
    for (int b = 1; b <= map_size; ++b)
      for (const bool vertical : {true, false}) {
        // A horizontal border {false, b, a} lies between cells (b, a) and (b, a + 1).
        const Border border = vertical ? Border{true, a, b} : Border{false, b, a};
        const bool first = vertical ? open_in_map(a, b, secret_doors_open) : open_in_map(b, a, secret_doors_open);
        const bool second =
            vertical ? open_in_map(a + 1, b, secret_doors_open) : open_in_map(b, a + 1, secret_doors_open);
        const int count = covered.count(border) ? covered[border] : 0;
        // Erased once checked, so whatever is left at the end covers no border inside the map.
        covered.erase(border);
        if (first != second && count == 0) ++missed;
        if (first != second && count > 1) ++doubled;
        if (first == second && count > 0) ADD_FAILURE() << "a wall between two open or two closed cells";
      }
  EXPECT_EQ(missed, 0) << "open/closed borders without a wall";
  EXPECT_EQ(doubled, 0) << "borders covered more than once";
  EXPECT_TRUE(covered.empty()) << "walls outside the map";
}

const char* kind_of_door(int f) {
  return f == furniture::door_locked ? "locked" : f == furniture::door_cell ? "cell" : f == furniture::door_secret ? "secret" : "door";
}

// One closed portal per door cell (and per secret door when they are
// portals), its leaf through the cell's middle from one closed side to the
// other, with the door's kind and whether the level left it open.
void expect_one_portal_per_door(const Scene& scene, bool secret_doors_open) {
  std::map<std::pair<int, int>, int> portals_at;
  for (const Portal& p : scene.portals) {
    // A portal sits in its cell's middle, at scene (sx - 0.5, sy - 0.5), so ceil gives the 1-based
    // scene cell: 3.5 gives 4.
    const int sx = static_cast<int>(std::ceil(p.position.x)), sy = static_cast<int>(std::ceil(p.position.y));
    const int x = sx + scene.crop_x, y = sy + scene.crop_y;
    SCOPED_TRACE("portal at cell " + std::to_string(x) + "," + std::to_string(y));
    ASSERT_TRUE(x >= 1 && y >= 1 && x <= map_size && y <= map_size);
    ++portals_at[{x, y}];
    EXPECT_EQ(p.position.x, sx - 0.5);
    EXPECT_EQ(p.position.y, sy - 0.5);
    EXPECT_EQ((p.from.x + p.to.x) / 2, p.position.x);
    EXPECT_EQ((p.from.y + p.to.y) / 2, p.position.y);
    // The leaf is exactly one cell long; hypot of (0, 1) or (1, 0) is exactly 1.0.
    EXPECT_EQ(std::hypot(p.to.x - p.from.x, p.to.y - p.from.y), 1.0) << "the leaf spans the cell";
    EXPECT_NEAR(p.rotation, std::atan2(p.to.y - p.from.y, p.to.x - p.from.x), 1e-9);
    EXPECT_FALSE(p.freestanding);
    const MapCell& cell = map_cells(x, y);
    EXPECT_TRUE(p.closed) << "an open door would import as a window";
    EXPECT_EQ(p.kind, kind_of_door(cell.furniture));
    // left_open follows furniture_state 1 for ordinary doors and is never set for a secret door.
    EXPECT_EQ(p.left_open, cell.furniture != furniture::door_secret && cell.furniture_state == 1);
    // The leaf's two ends lie against cells that are not open (the door's jambs).
    const bool along_y = p.from.x == p.to.x;
    // The cells at the leaf's two ends: above and below for a leaf along y, left and right
    // otherwise.
    const int ax = along_y ? x : x - 1, ay = along_y ? y - 1 : y, bx = along_y ? x : x + 1, by = along_y ? y + 1 : y;
    EXPECT_FALSE(open_in_map(ax, ay, secret_doors_open) && open_in_map(bx, by, secret_doors_open))
        << "a leaf between two open cells closes nothing";
  }
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x) {
      const int f = map_cells(x, y).furniture;
      const bool portal = is_door(f) || (f == furniture::door_secret && secret_doors_open);
      // Every cell must have exactly as many portals as the door rule above allows, so any stray
      // or doubled portal fails.
      const int count = portals_at.count({x, y}) ? portals_at[{x, y}] : 0;
      EXPECT_EQ(count, portal ? 1 : 0) << "cell " << x << "," << y << " furniture " << f;
    }
}

void expect_every_light(const Scene& scene) {
  int lights_on_map = 0;
  // Lights are counted over the whole map, so every light must lie inside the crop.
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x) lights_on_map += is_light(map_cells(x, y).furniture);
  EXPECT_EQ(static_cast<int>(scene.lights.size()), lights_on_map);
  for (const Light& light : scene.lights) {
    const int x = static_cast<int>(std::ceil(light.position.x)) + scene.crop_x,
              y = static_cast<int>(std::ceil(light.position.y)) + scene.crop_y;
    // Secret doors are treated as closed here, so a light may not sit on one.
    EXPECT_TRUE(open_in_map(x, y, false)) << "a light shines from an open cell, not from inside a wall";
    EXPECT_GT(light.range, 0);
    EXPECT_GT(light.intensity, 0);
    EXPECT_TRUE(is_argb(light.color)) << light.color;
  }
}

// Covers inputs of 0, 1 and 2 bytes past a multiple of three, and bytes above 0x7F, whose bits
// must not spread when shifted.
TEST(UvttImage, Base64OfEveryRemainderLength) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& c : cases) EXPECT_EQ(base64_text(c.bytes), c.text) << c.bytes;
}

// ---- The tracer on small fixtures ------------------------------------------

TEST(UvttWalls, TracedIntoClosedLoopsOfCornersOnly) {
  // Corners are grid points counted from 0, and each loop repeats its first corner at the end.
  // Straight runs are merged, so a 2 x 2 room at cells 1 to 2 is the four segments between corners
  // 1 and 3.
  const struct {
    const char* what;
    const char* map;
    std::vector<WallLine> lines;
  } cases[] = {
      {"a room is one loop of four segments", R"(
####
#..#
#..#
####)",
       {{{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}}},
      {"an L is one loop of six", R"(
####
#..#
#.##
####)",
       {{{1, 1}, {1, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {1, 1}}}},
      {"a pillar is a loop of its own", R"(
#####
#...#
#.#.#
#...#
#####)",
       {{{1, 1}, {1, 4}, {4, 4}, {4, 1}, {1, 1}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}}}},
      {"cells touching at a corner keep apart", R"(
####
#.##
##.#
####)",
       {{{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}}, {{2, 2}, {2, 3}, {3, 3}, {3, 2}, {2, 2}}}},
      {"a door is open, a secret door is wall", R"(
#####
#.+S.
#####)",
       {{{1, 1}, {1, 2}, {3, 2}, {3, 1}, {1, 1}}, {{4, 1}, {4, 2}, {5, 2}, {5, 1}, {4, 1}}}},
  };
  for (const auto& c : cases) {
    reset_test_map(5);
    paint_map_text(1, 1, c.map);
    // With false the S cell is traced as wall, so the door case splits into two loops while the
    // '+' stays open.
    EXPECT_EQ(trace_wall_lines(false), c.lines) << c.what;
  }
  // Open cells on the map's edge are closed off by the edge.
  reset_test_map(2);
  // Only the top-left cell is open, so its loop runs along the map edge at coordinate 0.
  paint_map_text(1, 1, ".#\n##\n");
  EXPECT_EQ(trace_wall_lines(false), (std::vector<WallLine>{{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}}));
}

// The scene of the current (painted) map at two pixels per cell.
Scene scene_of_painted_map(bool secret_doors_as_portals) {
  // Options are reset so an earlier test's settings cannot change the raster. draw_cell_raster
  // runs before uvtt_document, which reads the scene from it.
  map_options = MapOptions{};
  draw_cell_raster();
  // The document is written out and parsed again, so the test reads the same text a consumer of
  // the file would.
  return read_scene(uvtt_document({.secret_doors_as_portals = secret_doors_as_portals, .pixels_per_cell = 2}).dump());
}

TEST(UvttScene, DoorKindsBecomePortalsSecretDoorsOnlyWhenAsked) {
  reset_test_map(7);
  paint_map_text(1, 1, R"(
#######
#.+.S.#
###+###
###.###
#######)");
  // Cells count from 1: (4, 3) is the '+' in the third row.
  map_cells(4, 3).furniture_state = 1;  // the north-south door stands open
  // Turns the door in the west-east passage into a locked door.
  map_cells(3, 2).furniture = furniture::door_locked;
  for (const bool secret_doors_open : {false, true}) {
    SCOPED_TRACE(secret_doors_open ? "secret doors as portals" : "secret doors as walls");
    const Scene scene = scene_of_painted_map(secret_doors_open);
    expect_walls_on_open_borders(scene, secret_doors_open);
    expect_one_portal_per_door(scene, secret_doors_open);
    // The locked door and the north-south door make 2 portals; the secret door adds a third.
    ASSERT_EQ(scene.portals.size(), secret_doors_open ? 3u : 2u);
    // Row by row: the locked door in a west-east passage stands along y.
    EXPECT_EQ(scene.portals[0].rotation, std::numbers::pi / 2);
    EXPECT_EQ(scene.portals[0].kind, "locked");
    if (secret_doors_open) {
      EXPECT_EQ(scene.portals[1].kind, "secret");
    }
    // The open door in the north-south passage stands along x.
    EXPECT_EQ(scene.portals.back().rotation, 0.0);
    EXPECT_TRUE(scene.portals.back().left_open);
  }
}

TEST(UvttScene, HeaderLightsAndImageOfASmallMap) {
  reset_test_map(6);
  paint_map_text(1, 1, R"(
######
#....#
#....#
######)");
  // (3, 1) is a wall cell in the north row; the test expects its light just inside the room.
  map_cells(3, 1).furniture = 4;   // a torch in the north wall
  map_cells(4, 3).furniture = 7;   // a campfire on the floor
  // furniture_state 1 on the campfire makes it the dimmer light checked below.
  map_cells(4, 3).furniture_state = 1;
  map_options = MapOptions{};
  draw_cell_raster();
  const Scene scene = read_scene(uvtt_document({}).dump());
  EXPECT_EQ(scene.format, 0.3);
  EXPECT_EQ(scene.origin.x, 0);
  EXPECT_EQ(scene.origin.y, 0);
  EXPECT_EQ(scene.size.x, 6);
  EXPECT_EQ(scene.size.y, 6);
  EXPECT_EQ(scene.pixels_per_grid, 100);
  EXPECT_EQ(scene.object_walls, 0u);
  EXPECT_FALSE(scene.baked_lighting);
  EXPECT_TRUE(is_argb(scene.ambient_light));
  EXPECT_EQ(scene.ambient_light.substr(2), "000000") << "a dark scene";
  expect_every_light(scene);
  ASSERT_EQ(scene.lights.size(), 2u);
  // The torch is in column 3 and nothing is cropped here, so its x is that column's middle, 2.5.
  EXPECT_EQ(scene.lights[0].position.x, 2.5);
  EXPECT_GT(scene.lights[0].position.y, 1.0) << "the torch shines from just inside the room";
  EXPECT_LT(scene.lights[1].intensity, scene.lights[0].intensity) << "a dimmed light is fainter";
  Picture picture;
  draw_scene_picture(picture, {});
  // The default grid gives 6 cells x 100 = 600 pixels, and the picture must be exactly the one
  // draw_scene_picture makes.
  EXPECT_EQ(decode_png(scene.image), (Pixels{600, 600, picture.bytes()}));

  // 6 cells at 3000 pixels each are too many; the message names what fits.
  try {
    // The size is refused before any file is opened, so the path that cannot exist still gives
    // SceneTooLarge; with the default size the same path gives FileWriteError. The limit named,
    // 2730 per cell, means 6 x 2730 = 16380 pixels is accepted.
    write_uvtt("/nonexistent/never.dd2vtt", {.pixels_per_cell = 3000});
    ADD_FAILURE() << "a picture of 18000 pixels was not refused";
  } catch (const SceneTooLarge& error) {
    EXPECT_NE(std::string(error.what()).find("--uvtt-ppc 2730 or less"), std::string::npos) << error.what();
  }
  EXPECT_THROW(write_uvtt("/nonexistent/never.dd2vtt", {}), FileWriteError);
}

// ---- Whole generated levels ------------------------------------------------

class UvttLevels : public testing::Test {
 protected:
  // The data is loaded once for the suite; when it is missing each test is skipped rather than
  // failed.
  static void SetUpTestSuite() { data_loaded = load_shipped_data("dungeon_uvtt"); }
  void SetUp() override {
    if (!data_loaded) GTEST_SKIP() << "the game data files are not built";
  }
  static inline bool data_loaded = false;
};

// The scene shows the cells of every area and one more on each side, as far
// as the map reaches.
void expect_crop_of_the_areas(const Scene& scene) {
  // Starts inverted so the first area cell sets all four bounds.
  int first_x = map_size, last_x = 1, first_y = map_size, last_y = 1;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y)
      if (map_cells(x, y).area_index != 0) {
        first_x = std::min(first_x, x), last_x = std::max(last_x, x);
        first_y = std::min(first_y, y), last_y = std::max(last_y, y);
      }
  // The crop keeps one cell before the first area cell: first_x 5 gives crop_x 3, so scene column
  // 1 is map column 4. It is clamped at 0 at the map's edge.
  EXPECT_EQ(scene.crop_x, std::max(first_x - 2, 0));
  EXPECT_EQ(scene.crop_y, std::max(first_y - 2, 0));
  // The scene ends one cell past the last area cell, clamped at map_size.
  EXPECT_EQ(scene.crop_x + scene.size.x, std::min(last_x + 1, map_size));
  EXPECT_EQ(scene.crop_y + scene.size.y, std::min(last_y + 1, map_size));
}

// The width and height in a PNG file's header.
std::pair<int, int> png_size(const std::string& bytes) {
  // PNG numbers are big-endian, and the width and height follow the 8-byte signature and the IHDR
  // chunk's length and type, at bytes 16 and 20.
  auto u32 = [&bytes](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(bytes.at(at)) << 24 | static_cast<uint8_t>(bytes.at(at + 1)) << 16 |
                            static_cast<uint8_t>(bytes.at(at + 2)) << 8 | static_cast<uint8_t>(bytes.at(at + 3)));
  };
  return {u32(16), u32(20)};
}

// The crop of picture (a whole map's picture at cs pixels per cell) that a
// scene with that crop shows.
Pixels cropped(const Picture& picture, const Scene& scene, int cs) {
  Pixels pixels{static_cast<int>(scene.size.x) * cs, static_cast<int>(scene.size.y) * cs, {}};
  for (int y = 0; y < pixels.height; ++y) {
    // Skips the cropped rows and columns: crop_y x cs rows down and 3 bytes per pixel across.
    const uint8_t* row = picture.row(y + scene.crop_y * cs) + 3 * scene.crop_x * cs;
    pixels.rgb.insert(pixels.rgb.end(), row, row + 3 * pixels.width);
  }
  return pixels;
}

TEST_F(UvttLevels, ScenesOfTwelveSeedsReadBackAndHold) {
  // The secret-door colour of the game master's picture, which must not appear in the player's
  // picture.
  constexpr Color secret_door_yellow{204, 204, 0};
  for (const int level : {3, 4, 6, 8})
    for (const uint32_t seed : {4711u, 17u, 90210u}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      ASSERT_TRUE(generate_shipped_dungeon(level, seed));
      map_options = MapOptions{};
      map_options.furniture = true;
      draw_cell_raster();
      for (const bool secret_doors_open : {false, true}) {
        SCOPED_TRACE(secret_doors_open ? "secret doors as portals" : "secret doors as walls");
        // 20 pixels per cell, the fewest the command line takes, keeps the test quick.
        const Scene scene =
            read_scene(uvtt_document({.secret_doors_as_portals = secret_doors_open, .pixels_per_cell = 20}).dump());
        EXPECT_EQ(scene.pixels_per_grid, 20);
        expect_crop_of_the_areas(scene);
        expect_walls_on_open_borders(scene, secret_doors_open);
        expect_one_portal_per_door(scene, secret_doors_open);
        expect_every_light(scene);
        int segments = 0;
        for (const auto& line : scene.walls) segments += static_cast<int>(line.size()) - 1;
        // Each line of n points adds n - 1 segments to the total.
        EXPECT_LT(segments, 2000) << "walls merged into long segments";
        // The player's picture: no area numbers (the picture without them)
        // and no secret-door yellow at any hidden secret door.
        const Pixels image = decode_png(scene.image);
        ASSERT_EQ(image.width, static_cast<int>(scene.size.x) * 20);
        ASSERT_EQ(image.height, static_cast<int>(scene.size.y) * 20);
        // The expected picture is drawn without area numbers, then the option is set to true for
        // the next pass.
        map_options.area_numbers = false;
        Picture expected;
        draw_scene_picture(expected, {.pixels_per_cell = 20});
        map_options.area_numbers = true;
        EXPECT_TRUE(image == (Pixels{expected.width(), expected.height(), expected.bytes()})) << "not the player's picture";
        int yellow = 0;
        for (int x = 1; x <= map_size; ++x)
          for (int y = 1; y <= map_size; ++y) {
            if (map_cells(x, y).furniture != furniture::door_secret) continue;
            // The byte offset of the pixel at the cell's centre: 10 pixels into a 20-pixel cell, 3
            // bytes per pixel.
            const size_t at = 3 * (static_cast<size_t>((y - scene.crop_y - 1) * 20 + 10) * image.width +
                                   static_cast<size_t>((x - scene.crop_x - 1) * 20 + 10));
            yellow += Color{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]} == secret_door_yellow;
          }
        EXPECT_EQ(yellow, 0);
      }
    }
}

// The default grid is 100 pixels per cell; at 7 pixels per cell the scene
// is today's 896-pixel map cut to the crop: the same walls, shifted, and
// the same pixels (the game master's picture with furniture symbols, which
// mark the stairs as the scene always does).
TEST_F(UvttLevels, DefaultGridAndTheCropOfThe896PixelMap) {
  ASSERT_TRUE(generate_shipped_dungeon(6, 4711));
  map_options = MapOptions{};
  map_options.furniture = true;
  draw_cell_raster();
  const std::string whole = uvtt_document({}).dump();
  const Scene scene = read_scene(whole);
  EXPECT_EQ(scene.pixels_per_grid, 100);
  EXPECT_EQ(png_size(scene.image), std::make_pair(static_cast<int>(scene.size.x) * 100, static_cast<int>(scene.size.y) * 100));

  const Scene small = read_scene(uvtt_document({.pixels_per_cell = 7, .game_master_picture = true}).dump());
  // The crop is the same whatever the pixels per cell.
  EXPECT_EQ(small.crop_x, scene.crop_x);
  std::vector<WallLine> shifted = trace_wall_lines(false);
  for (WallLine& line : shifted)
    for (GridCorner& corner : line) corner = {corner.x - small.crop_x, corner.y - small.crop_y};
  ASSERT_EQ(small.walls.size(), shifted.size());
  for (size_t i = 0; i < shifted.size(); ++i) {
    ASSERT_EQ(small.walls[i].size(), shifted[i].size());
    for (size_t k = 0; k < shifted[i].size(); ++k) {
      EXPECT_EQ(small.walls[i][k].x, shifted[i][k].x);
      EXPECT_EQ(small.walls[i][k].y, shifted[i][k].y);
    }
  }
  draw_export_picture(896);
  // cropped reads the 896-pixel picture as 7 pixels per cell and cuts out the scene's crop.
  EXPECT_TRUE(decode_png(small.image) == cropped(export_picture, small, 7));
  // With player_map set, the scene's default picture, drawn without game_master_picture, is
  // compared with the player's export.
  map_options.player_map = true;
  draw_export_picture(896);
  EXPECT_TRUE(decode_png(read_scene(uvtt_document({.pixels_per_cell = 7}).dump()).image) ==
              cropped(export_picture, small, 7));
}

// dungeon-cli generate --uvtt, run as a program.
class CliUvtt : public testing::Test {
 protected:
  void SetUp() override {
    if (!scratch.ready()) GTEST_SKIP() << "dungeon-cli or its data is not built";
  }
  CliScratch scratch{"cli_uvtt_test"};
};

TEST_F(CliUvtt, SceneBesideEveryPngAndOnStandardOutput) {
  // A scene beside every PNG, with the same name ending in .dd2vtt.
  const CliRun result = scratch.run("generate --seed 8 --level 8 --count 2 --grain --size 640 --uvtt --uvtt-ppc 20 --folder '" +
                                    scratch.path("maps") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path("maps"))) {
    const std::string name = entry.path().string();
    if (!name.ends_with(".png")) continue;
    // Replaces the 4-character ".png" ending.
    const std::string scene_name = name.substr(0, name.size() - 4) + ".dd2vtt";
    SCOPED_TRACE(scene_name);
    const Scene scene = read_scene(read_text_file(scene_name));
    EXPECT_EQ(scene.pixels_per_grid, 20);
    ++scenes;
  }
  EXPECT_EQ(scenes, 2);

  // "-" sends the scene to standard output, so progress must go to standard error for the output
  // to parse as JSON.
  const CliRun out = scratch.run("generate --seed 8 --level 3 --uvtt - --uvtt-ppc 20 --uvtt-gm-picture");
  ASSERT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(read_scene(out.out).pixels_per_grid, 20);
  EXPECT_NE(out.err.find("map 1: level 3"), std::string::npos) << "progress goes to stderr";

  const CliRun named = scratch.run("generate --seed 8 --level 6 --uvtt '" + scratch.path("one.uvtt") +
                                   "' --uvtt-ppc 20 --uvtt-secret-doors --json '" + scratch.path("one.json") + "'");
  ASSERT_EQ(named.exit_code, 0) << named.err;
  const Scene scene = read_scene(read_text_file(scratch.path("one.uvtt")));
  const Json map = Json::parse(read_text_file(scratch.path("one.json")));
  // With --uvtt-secret-doors, every door listed in the JSON export, secret doors included, becomes
  // a portal.
  EXPECT_EQ(scene.portals.size(), map["doors"].size()) << "every door and secret door a portal";
  EXPECT_FALSE(std::filesystem::exists(scratch.path("program/Dungeon_Maps"))) << "no PNG export asked for";
}

TEST_F(CliUvtt, RefusedCombinations) {
  const struct {
    std::string arguments;
    int exit_code;
    const char* reason;
  } cases[] = {
      {"generate --count 2 --uvtt x.uvtt", 2, "--uvtt FILE names one file"},
      {"generate --ascii x.txt --uvtt", 2, "--uvtt without a file name"},
      {"generate --json x.json --uvtt", 2, "--uvtt without a file name"},
      {"generate --uvtt x.uvtt --json", 2, "--json without a file name"},
      {"generate --uvtt x.uvtt --uvtt-ppc 19", 2, "--uvtt-ppc"},
      {"generate --uvtt - --json -", 2, "only one of"},
  };
  // Each refused combination exits with code 2 and a one-line reason.
  for (const auto& c : cases) {
    const CliRun result = scratch.run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments;
    expect_one_line_reason(result, c.reason);
  }
  // A refused run writes no scene file.
  EXPECT_FALSE(std::filesystem::exists(scratch.path("x.uvtt")));
}

}  // namespace
