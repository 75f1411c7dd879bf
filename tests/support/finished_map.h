// What every finished level must satisfy, checked by the whole-generation tests.
#pragma once

#include <string>

// Empty when the current map is a sound finished dungeon, else what is
// wrong (with a small map snapshot where a cell is at fault): no cell
// without a block, no cell of an unregistered area, every door and secret
// door between at least two orthogonal walls, secret difficulty exactly on
// hidden secret doors, exactly area_counter - 1 area slots, both mark lists
// empty and open, no furniture on a wall but doors, secret doors, torches
// and the wall fittings of templates, and nothing in the error log.
std::string finished_map_problem();

// finished_map_problem and, for a level set up as a whole: every portal of
// the level placed on a floor cell of an area (stairs down with their
// furniture), explorable_count equal to the floor-like cells of the areas,
// and the isolated-area count and flags as the creation leaves them.
std::string finished_level_problem();
