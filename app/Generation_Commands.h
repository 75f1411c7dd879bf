// The generator's start-up and its "Generate dungeon" path over the engine
// alone, shared by the window's commands, the command line and the tests.
#pragma once

#include <cstdint>
#include <string>

#include "Range_Check.h"

// The level records maps are built for, chosen by r = random_int(4).
extern const CheckedArray<int, 0, 3> generated_levels;

// The engine start-up of the window, on folder as the program folder ("" = the one
// locate_program_folder finds): release_engine, start_engine,
// create_graphics, the data name "Kavrel", load_game_data and
// load_tile_catalogue, then every level record excludes tag 13 from its
// specials. False after a failed load: its message has been shown and the
// engine shut down (without ending the process); false also when the
// program's own folder or files cannot be used (StartRefusal): its message
// has been shown and nothing written. folder, when given, is the program
// folder to start in instead of the executable's.
bool start_generator(const std::string& folder = "");

// True when the loaded game data holds a level record numbered level.
bool level_in_data(int level);

// One random_int(4) draw: level 3, 4, 6 or 8.
int choose_level_index();

// Copies level record `level` of the level table over the current level
// record and resets the engine for a new map of that record's size. A level
// outside the table is a range error.
void load_level(int level);

// Sets the loaded level up with call depth 1 (setup_level); when that
// succeeds, step mode ends. False when the set-up failed (the engine is then
// shutting down). A range error on the way comes back as a RangeError that
// names the level index, map_seed (the seed the map is made from) and the
// game data file, and the first value of the level's data out of its range,
// if there is one.
bool build_loaded_level(uint32_t map_seed);

// build_loaded_level, then the raster drawn with map_options.
bool set_up_loaded_level(uint32_t map_seed);

// The level of "Generate dungeon" without drawing anything: level 0 draws
// the window's random choice, any other level is taken as given; the level
// is loaded and built. False when the set-up failed.
bool build_level(int level);

// "Generate dungeon" without the window: level 0 draws the window's random
// choice, any other level is taken as given; the level is loaded and set up.
// False when the set-up failed.
bool generate_dungeon(int level);
