#include "Cli_Generate.h"

#include <iostream>
#include <string>

#include "Ascii_Map.h"
#include "Cli_Json.h"
#include "Cli_Session.h"
#include "Files.h"
#include "GAME_Dice.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Map_Export.h"
#include "Map_View.h"
#include "Mass_Run.h"
#include "Uvtt_Export.h"
#include "Window_State.h"

namespace {

bool size_fits_map(int size) {
  for (int i = 0; i <= 4; ++i)
    if (size == export_sizes[i]) return true;
  return size % map_size == 0;
}

int area_total() {
  int total = 0;
  for (int i = 1; i <= areas.highest(); ++i) total += areas[i].kind != 0;
  return total;
}

// The JSON file beside a PNG: its ".png" replaced by ".json" (appended when
// the name has no ".png").
std::string json_beside(const std::string& png) {
  const std::string extension = ".png";
  const bool has_extension = png.size() >= extension.size() && png.ends_with(extension);
  return (has_extension ? png.substr(0, png.size() - extension.size()) : png) + ".json";
}

// Writes the current map as asked; returns the files written. map_seed is
// the random seed the map was built from. The picture is drawn once, so a
// scene's image is the PNG's picture even with grain.
std::string write_outputs(const GenerateOptions& options, const std::string& folder, uint32_t map_seed) {
  std::string written, png;
  auto note = [&written](const std::string& file) { written += (written.empty() ? "" : ", ") + file; };
  const UvttOptions scene{.secret_doors_as_portals = options.uvtt_secret_doors};
  if (!options.png_file.empty()) {
    write_map_png(options.png_file, options.size);
    png = options.png_file;
    note(png);
  }
  if (!options.uvtt_file.empty()) {
    if (png.empty()) draw_export_picture(options.size);
    write_uvtt(options.uvtt_file, export_picture, scene);
    note(options.uvtt_file);
  }
  if (!options.ascii_file.empty()) {
    write_whole_file(options.ascii_file, ascii_map_text());
    note(options.ascii_file);
  }
  if (!options.json_file.empty()) {
    write_whole_file(options.json_file, map_json_text(map_seed));
    note(options.json_file);
  }
  if (written.empty()) {
    png = export_map_into(folder, options.size);
    if (png.empty()) throw FileWriteError("Could not create the folder \"" + folder + "\"");
    note(png);
  }
  if (options.json_beside) {
    write_whole_file(json_beside(png), map_json_text(map_seed));
    note(json_beside(png));
  }
  if (options.uvtt_beside) {
    write_uvtt(uvtt_name_beside(png), export_picture, scene);
    note(uvtt_name_beside(png));
  }
  return written;
}

// Why the map just made cannot be written as asked; "" when it can.
std::string unwritable_reason(const GenerateOptions& options) {
  if (!size_fits_map(options.size))
    return format_text("--size %d is neither an export size nor a multiple of the map size %d", options.size,
                       map_size);
  if ((options.uvtt_beside || !options.uvtt_file.empty()) && options.size % map_size != 0)
    return format_text("--uvtt needs whole pixels per cell: --size %d is no multiple of the map size %d",
                       options.size, map_size);
  return "";
}

// Builds and writes the maps of a started engine: the window's mass loop
// without a window, each map made by "Generate dungeon" and then written.
int generate_maps(const GenerateOptions& options) {
  const uint32_t seed = options.seed ? *options.seed : rand_seed;
  rand_seed = seed;
  std::cout << "seed " << seed << "\n";

  if (options.level != 0 && !level_in_data(options.level))
    return fail(format_text("level %d is not in the game data", options.level));
  const std::string folder = options.folder.empty() ? export_folder() : as_folder(options.folder);

  WindowState state;
  state.options = options.map;
  state.fixed_level = options.level;
  state.mass_count = options.count;
  int exit_code = 0;
  run_mass_loop(state, options.count, [&](int number, bool generated) {
    const std::string reason =
        generated ? unwritable_reason(options) : engine_reason("the dungeon could not be generated");
    if (!reason.empty()) {
      exit_code = fail(reason);
      return false;
    }
    // state.map_seed is the generator's whole state before this map:
    // "--seed map_seed" with the same --level rebuilds it on its own.
    const std::string written = write_outputs(options, folder, state.map_seed);
    std::cout << "map " << number << ": level " << int(current_level.level_index) << ", " << area_total()
              << " areas -> " << written << std::endl;
    return true;
  });
  return exit_code;
}

}  // namespace

int run_generate(const GenerateOptions& options) {
  return run_with_engine(options.program_folder, [&options] { return generate_maps(options); });
}
