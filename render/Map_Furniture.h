// The "Furniture" map option: small vector symbols for the furniture people
// look for on a map (stairs, teleporters, lights, containers, statues,
// pillars), readable from 5 pixels per cell up.
#pragma once

#include <vector>

#include "GAME_Map.h"
#include "Map_Picture.h"
#include "Picture.h"

// The symbol kinds, by the furniture they stand for.
enum class FurnitureSymbol { none, stairs_down, stairs_up, teleporter, light, crystal, container, statue, pillar,
                             broken_pillar };
FurnitureSymbol furniture_symbol(int furniture);

// The cells of the stairs up of the current level, in the order of the
// portal table. The level records its stairs up in the portal table only:
// as in the game, they put no furniture on the map.
std::vector<Point> stairs_up_cells();

// Which symbols to draw: every furniture symbol, or only the stairs.
enum class FurnitureMarks { none, stairs, all };

// Draws the symbol of every cell's furniture (with marks stairs, only of
// stairs), and the stairs up on the cells of stairs_up_cells that hold no
// furniture, into the cells where frame puts them on target, in colours
// that stand out from the floors of the style. Draws no random numbers.
// Leaves the pen at width 1 and the brush solid.
void draw_furniture_symbols(Picture& target, int style, const MapFrame& frame, FurnitureMarks marks);
