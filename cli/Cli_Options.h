// The options of "dungeon-cli generate" and "dungeon-cli catalogue", parsed
// and checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Map_Export.h"
#include "Map_View.h"
#include "Uvtt_Export.h"

struct GenerateOptions {
  std::optional<uint32_t> seed;  // none: the clock's seed
  int level = 0;                 // 0: the window's random choice among 3, 4, 6 and 8
  int size = 896;                // picture side in pixels
  int count = 1;
  int jobs = 1;  // processes sharing the maps; job i uses seed + i
  std::string png_file;
  std::string ascii_file;
  std::string json_file;     // one named map export
  bool json_beside = false;  // "--json" without a name: a JSON file beside every PNG written
  std::optional<uint32_t> dungeon_seed;  // --level L of the dungeon of this seed, with its arrival
  std::string key_file;      // the map key page
  std::string uvtt_file;     // one named tabletop scene
  bool uvtt_beside = false;  // "--uvtt" without a name: a scene beside every PNG written
  bool uvtt_secret_doors = false;  // secret doors as closed doors in the scenes instead of wall
  int uvtt_pixels_per_cell = default_scene_pixels_per_cell;  // the scene picture's grid
  bool uvtt_game_master_picture = false;  // the scenes carry the game master's picture, not the player's
  std::string folder;          // for exports by date and time; "" = the export folder
  std::string program_folder;  // "" = the executable's folder
  MapOptions map;
};

// "dungeon-cli dungeon": the levels of one dungeon and its book.
struct DungeonOptions {
  std::optional<uint32_t> seed;  // none: the clock's seed
  int first_level = 1;
  int last_level = 0;  // 0: the highest level record of the game data
  int size = 896;
  bool uvtt_secret_doors = false;
  std::string folder;          // "" = "Dungeon_<seed>" in the export folder
  std::string program_folder;  // "" = the executable's folder
  MapOptions map;
};

struct CatalogueOptions {
  std::vector<int> levels;
  std::vector<uint32_t> seeds;
  std::string program_folder;  // "" = the executable's folder
};

enum class Command { generate, dungeon, catalogue };
struct CommandLine {
  Command command = Command::generate;
  GenerateOptions generate;
  DungeonOptions dungeon;
  CatalogueOptions catalogue;
};

// Parses the command line. Returns true and fills command_line for a
// command to run; false with exit_code set when the program should end at
// once: 0 after printing help or the version, 2 after printing a one-line reason to stderr.
bool parse_command_line(int argc, char** argv, CommandLine& command_line, int& exit_code);

