// The generator's start-up and its "Generate dungeon" path over the engine
// alone, shared by the window's commands, the command line and the tests.
#pragma once

#include <cstdint>

#include "Range_Check.h"

// The level records maps are built for, chosen by r = random_int(4).
extern const CheckedArray<int, 0, 3> generated_levels;

// The engine start-up of the window: release_engine, start_engine,
// create_graphics, the data name "Kavrel", load_game_data and
// load_tile_catalogue, then every level record excludes tag 13 from its
// specials. False after a failed load: its message has been shown and the
// engine shut down (without ending the process); false also when the
// program's own folder or files cannot be used (StartRefusal): its message
// has been shown and nothing written.
bool start_generator();

// One random_int(4) draw: level 3, 4, 6 or 8.
int choose_level_index();

// Copies level record `level` of the level table over the current level
// record and resets the engine for a new map of that record's size. A level
// outside the table is a range error.
void load_level(int level);

// Sets the loaded level up with call depth 1 (setup_level); when that
// succeeds, step mode ends and the raster is drawn with map_options. False
// when the set-up failed (the engine is then shutting down). A range error
// on the way comes back as a RangeError that names the level index,
// map_seed (the seed the map is made from) and the game data file, and the
// first value of the level's data out of its range, if there is one.
bool set_up_loaded_level(uint32_t map_seed);

// "Generate dungeon" without the window: level 0 draws the window's random
// choice, any other level is taken as given; the level is loaded and set up.
// False when the set-up failed.
bool generate_dungeon(int level);
