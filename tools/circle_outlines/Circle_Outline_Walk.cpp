/*
 * Walks the angles in fixed 0.001 steps, rounds each point at radius r to an integer offset, and
 * keeps each offset the first time a 61-by-61 grid finds it unseen, stopping at capacity.
 */
#include "Circle_Outline_Walk.h"

#include <cmath>

std::vector<std::pair<int, int>> walk_circle_outline(int r, int capacity) {
  constexpr int angle_steps = 36000;
  constexpr int span = 2 * 30 + 1;  // offsets of the largest radius, -30..30
  std::vector<bool> seen(span * span, false);
  std::vector<std::pair<int, int>> outline;
  double t = 0.0;
  for (int step = 0; step < angle_steps && static_cast<int>(outline.size()) < capacity; ++step) {
    const int dx = static_cast<int>(std::nearbyint(std::cos(t) * r));
    const int dy = static_cast<int>(std::nearbyint(r * std::sin(t)));
    t += 0.001;
    // Shifts -30..30 to 0..60 on each axis; e.g. (3, -2) maps to 28 * 61 + 33 = 1741.
    const auto cell = static_cast<size_t>((dy + 30) * span + dx + 30);
    if (seen[cell]) continue;
    seen[cell] = true;
    outline.emplace_back(dx, dy);
  }
  return outline;
}
