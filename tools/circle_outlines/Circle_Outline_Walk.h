// The angle walk that defines a circle's outline: the angles t = 0, 0.001,
// 0.002, ... (accumulated by repeated addition, 36000 of them) give the
// offsets (round(cos t * r), round(r * sin t)), halves rounded to even; the
// outline is the distinct offsets in the order the walk first meets them,
// at most `capacity` of them. The engine's outline tables are generated from
// it at build time (make_circle_outlines), with the build machine's own
// cosine and sine, so that no process pays for the walk.
#pragma once

#include <utility>
#include <vector>

// The outline of radius r (1..30) as (dx, dy) offsets in walk order.
std::vector<std::pair<int, int>> walk_circle_outline(int r, int capacity);
