// The finished map as a Universal VTT scene (".dd2vtt", format 0.3), the
// file virtual tabletops import with its walls, doors and lights; docs/uvtt.md
// describes how the map maps onto it. The scene carries its own picture,
// drawn at a grid the tabletops can use and cropped to the cells the level
// uses.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "Map_View.h"
#include "Picture.h"

// Pixels per cell of a scene's picture: 100 is the grid Foundry VTT's
// importer uses; the command line takes 20..256.
inline constexpr int default_scene_pixels_per_cell = 100;
inline constexpr int fewest_scene_pixels_per_cell = 20, most_scene_pixels_per_cell = 256;
// The longest side of a scene's picture.
inline constexpr int largest_scene_side = 16384;

struct UvttOptions {
  bool secret_doors_as_portals = false;  // false: secret doors are wall, as players see them
  int pixels_per_cell = default_scene_pixels_per_cell;
  bool game_master_picture = false;  // false: the player's picture (no secret doors, no area numbers)
};

// The cells a scene shows: those of every area plus one cell of margin,
// within the map. left and top count the map cells cut away at the left and
// at the top, so map cell (x, y) lies at x - left, y - top in the scene.
struct SceneCrop {
  int left = 0, top = 0;
  int width = 0, height = 0;  // in cells
};
SceneCrop scene_crop();

// The scene's picture would be larger than largest_scene_side; the message
// names the pixels per cell that fit.
struct SceneTooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Draws the scene's picture of the current map on target: the map as
// map_options draw it (the raster must be current), as a player's map
// unless options.game_master_picture, with the stairs marked, cropped to
// scene_crop at options.pixels_per_cell. Draws no random numbers (no grain
// at the picture's scale). Throws SceneTooLarge.
void draw_scene_picture(Picture& target, const UvttOptions& options);

// The scene of the current map: grid from (0, 0) over the crop's cells, the
// traced walls, a closed portal across every door, every light, a dark
// environment, the crop_offset and the picture of draw_scene_picture. Reads
// the map only. Throws SceneTooLarge.
nlohmann::ordered_json uvtt_document(const UvttOptions& options);

// uvtt_document as the JSON text of a scene file (tab-indented, ending in a
// newline). Throws SceneTooLarge.
std::string uvtt_text(const UvttOptions& options);

// Writes uvtt_text through a temporary file; "-" writes to
// standard output. Throws FileWriteError when the write fails, SceneTooLarge.
void write_uvtt(const std::string& path, const UvttOptions& options);

// The scene file that goes with a PNG file: its ".png" replaced by ".dd2vtt"
// (appended when the name has no ".png").
std::string uvtt_name_beside(const std::string& png_path);
