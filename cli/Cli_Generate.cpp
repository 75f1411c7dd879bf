#include "Cli_Generate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "Ascii_Map.h"
#include "Map_Json.h"
#include "Cli_Session.h"
#include "Dungeon_Book.h"
#include "Dungeon_Levels.h"
#include "Files.h"
#include "GAME_Dice.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Map_Export.h"
#include "Map_Key_Export.h"
#include "Map_View.h"
#include "Mass_Run.h"
#include "Png_Pipeline.h"
#include "Uvtt_Export.h"
#include "Window_State.h"

namespace {

// The picture side for the current map: the asked size when the map size
// divides it (so every cell is the same whole number of pixels), else the
// nearest multiple of the map size, said once on stderr per size and map size.
int picture_size_for_map(int asked) {
  if (asked % map_size == 0) return asked;
  const int size = std::min(picture_side_for_map(asked, map_size), largest_picture_size / map_size * map_size);
  static std::string said;
  const std::string note = format_text("picture size %d is not a multiple of the map size %d; the picture is %d x %d",
                                       asked, map_size, size, size);
  if (note != said) std::cerr << "dungeon-cli: " << note << "\n";
  said = note;
  return size;
}

int area_total() {
  int total = 0;
  for (int i = 1; i <= areas.highest(); ++i) total += areas[i].kind != 0;
  return total;
}

// The JSON file beside a PNG.
std::string json_beside(const std::string& png) { return name_beside(png, ".json"); }

// Writes the current map as asked; returns the files written. map_seed is
// the random seed the map was built from, dungeon_seed that of the dungeon
// it is a level of. The picture is drawn once, so a scene's image is the
// PNG's picture even with grain.
std::string write_outputs(const GenerateOptions& options, const std::string& folder, uint32_t map_seed,
                          std::optional<uint32_t> dungeon_seed) {
  const int size = picture_size_for_map(options.size);
  std::string written, png;
  auto note = [&written](const std::string& file) { written += (written.empty() ? "" : ", ") + file; };
  const UvttOptions scene{.secret_doors_as_portals = options.uvtt_secret_doors};
  if (!options.png_file.empty()) {
    write_map_png(options.png_file, size);
    png = options.png_file;
    note(png);
  }
  if (!options.uvtt_file.empty()) {
    if (png.empty()) draw_export_picture(size);
    write_uvtt(options.uvtt_file, export_picture, scene);
    note(options.uvtt_file);
  }
  if (!options.ascii_file.empty()) {
    write_output_file(options.ascii_file, ascii_map_text());
    note(options.ascii_file);
  }
  if (!options.json_file.empty()) {
    write_output_file(options.json_file, map_json_text(map_seed, dungeon_seed));
    note(options.json_file);
  }
  if (written.empty()) {
    png = export_map_into(folder, size);
    if (png.empty()) throw FileWriteError("Could not create the folder \"" + folder + "\"");
    note(png);
  }
  if (options.json_beside) {
    write_whole_file(json_beside(png), map_json_text(map_seed, dungeon_seed));
    note(json_beside(png));
  }
  if (options.uvtt_beside) {
    write_uvtt(uvtt_name_beside(png), export_picture, scene);
    note(uvtt_name_beside(png));
  }
  if (!options.key_file.empty()) {
    write_map_key(options.key_file, png, size, map_seed, dungeon_seed);
    note(options.key_file);
  }
  return written;
}

// Whether every map goes only into a dated PNG file (with a JSON file beside
// it): those files are written by the overlapped PNG writer.
bool writes_dated_pngs_only(const GenerateOptions& options) {
  return options.png_file.empty() && options.ascii_file.empty() && options.json_file.empty() &&
         options.uvtt_file.empty() && !options.uvtt_beside && options.key_file.empty();
}

// Draws the current map and hands its dated PNG (and the JSON beside it) to
// the pipeline; the worker prints the progress line once the files exist.
void write_dated_png(const GenerateOptions& options, const std::string& folder, uint32_t map_seed, int number,
                     std::ostream& progress, PngPipeline& pipeline) {
  if (!ensure_folder(folder)) throw FileWriteError("Could not create the folder \"" + folder + "\"");
  draw_export_picture(picture_size_for_map(options.size));
  const std::string json = options.json_beside ? map_json_text(map_seed) : std::string();
  const int level = current_level.level_index, total = area_total();
  pipeline.write_into(folder, export_picture, local_now(), [&progress, number, level, total, json](const std::string& png) {
    std::string written = png;
    if (!json.empty()) {
      write_whole_file(json_beside(png), json);
      written += ", " + json_beside(png);
    }
    progress << "map " << number << ": level " << level << ", " << total << " areas -> " << written << std::endl;
  });
}

int generate_maps(const GenerateOptions& options);

// --dungeon-seed S --level L: level L of that dungeon, built as the dungeon
// builds it (its own seed, its arrival), written as asked.
int generate_dungeon_level(const GenerateOptions& options, uint32_t dungeon_seed) {
  std::ostream& progress = options.ascii_file == "-" || options.json_file == "-" ? std::cerr : std::cout;
  progress << "dungeon seed " << dungeon_seed << "\n";
  if (!level_in_data(options.level)) return fail(format_text("level %d is not in the game data", options.level));
  map_options = options.map;
  const std::optional<uint32_t> built = build_dungeon_level(dungeon_seed, options.level);
  if (!built) return fail(engine_reason("the dungeon could not be generated"));
  const uint32_t seed = *built;
  const std::string folder = options.folder.empty() ? export_folder() : as_folder(options.folder);
  const std::string written = write_outputs(options, folder, seed, dungeon_seed);
  progress << "map 1: level " << options.level << ", " << area_total() << " areas -> " << written << std::endl;
  return 0;
}

// --jobs N: job i (0..N-1) is a process of its own that runs as
// "generate --seed <seed + i> --count <its share>" would, the count shared
// out as evenly as possible (the first jobs take one more). Returns the
// first failed job's exit code, else 0; in a job, its own.
int run_jobs(const GenerateOptions& options, uint32_t seed) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const int jobs = std::min(options.jobs, options.count);
  std::vector<pid_t> children;
  for (int i = 0; i < jobs; ++i) {
    GenerateOptions job = options;
    job.jobs = 1;
    job.seed = seed + static_cast<uint32_t>(i);
    job.count = options.count / jobs + (i < options.count % jobs ? 1 : 0);
    const pid_t child = fork();
    if (child == 0) return generate_maps(job);
    if (child < 0) {
      std::cerr << "dungeon-cli: could not start job " << i + 1 << "\n";
      break;
    }
    children.push_back(child);
  }
  int exit_code = children.size() == static_cast<size_t>(jobs) ? 0 : 1;
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (exit_code == 0) exit_code = code;
  }
  return exit_code;
}

// Builds and writes the maps of a started engine: the window's mass loop
// without a window, each map made by "Generate dungeon" and then written.
int generate_maps(const GenerateOptions& options) {
  if (options.dungeon_seed) return generate_dungeon_level(options, *options.dungeon_seed);
  const uint32_t seed = options.seed ? *options.seed : rand_seed;
  if (options.jobs > 1) return run_jobs(options, seed);
  rand_seed = seed;
  // With a map written to standard output, the progress lines go to stderr.
  std::ostream& progress = options.ascii_file == "-" || options.json_file == "-" ? std::cerr : std::cout;
  progress << "seed " << seed << "\n";

  if (options.level != 0 && !level_in_data(options.level))
    return fail(format_text("level %d is not in the game data", options.level));
  const std::string folder = options.folder.empty() ? export_folder() : as_folder(options.folder);

  WindowState state;
  state.options = options.map;
  state.fixed_level = options.level;
  state.mass_count = options.count;
  int exit_code = 0;
  std::optional<PngPipeline> pipeline;
  if (writes_dated_pngs_only(options)) pipeline.emplace();
  run_mass_loop(state, options.count, [&](int number, bool generated) {
    if (!generated) {
      exit_code = fail(engine_reason("the dungeon could not be generated"));
      return false;
    }
    if (pipeline) {
      write_dated_png(options, folder, state.map_seed, number, progress, *pipeline);
      return true;
    }
    // state.map_seed is the generator's whole state before this map:
    // "--seed map_seed" with the same --level rebuilds it on its own.
    const std::string written = write_outputs(options, folder, state.map_seed, std::nullopt);
    progress << "map " << number << ": level " << int(current_level.level_index) << ", " << area_total()
              << " areas -> " << written << std::endl;
    return true;
  });
  if (pipeline) pipeline->finish();
  return exit_code;
}

}  // namespace

int run_generate(const GenerateOptions& options) {
  return run_with_engine(options.program_folder, [&options] { return generate_maps(options); });
}
