// The "Furniture" map option: small vector symbols for the furniture people
// look for on a map (stairs, teleporters, lights, containers, statues,
// pillars), readable from 5 pixels per cell up.
#pragma once

#include "Picture.h"

// The symbol kinds, by the furniture they stand for.
enum class FurnitureSymbol { none, stairs_down, stairs_up, teleporter, light, crystal, container, statue, pillar,
                             broken_pillar };
FurnitureSymbol furniture_symbol(int furniture);

// Draws the symbol of every cell's furniture into its cell of target, cell
// size cs, in colours that stand out from the floors of the style. Draws
// no random numbers. Leaves the pen at width 1 and the brush solid.
void draw_furniture_symbols(Picture& target, int style, int cs);
