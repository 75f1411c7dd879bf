// The circle outline of every radius, generated at build time from the
// angle walk (tools/circle_outlines), which every process would otherwise
// repeat with 36000 cosines and sines.
#pragma once

#include <cstdint>

#include "GAME_Dungeon.h"

struct GeneratedCircleOutline {
  int32_t count;
  Step offsets[circle_outline_capacity];  // offsets[0..count)
};
extern const GeneratedCircleOutline generated_circle_outlines[circle_radius_limit];  // radius r at r - 1
