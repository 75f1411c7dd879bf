// The shape primitives of the area builders: the geometry tables (circle
// outlines and the lines from a circle's centre to its outline), the integer
// line walk, and the routines that draw, fill, ring, test, measure and move
// the shape being tried in stencil_layer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "GAME_Circle_outlines.h"
#include "GAME_Dungeon.h"
#include "GAME_Map.h"

CheckedArray<CircleOutline, 1, circle_radius_limit> circle_outline{};
CheckedArray<CheckedArray<CircleLine, 1, circle_outline_capacity>, 1, circle_radius_limit>
    circle_lines{};

namespace {

CheckedArray<bool, 1, circle_radius_limit> radius_tables_built{};

constexpr int last_wall_block = 50;  // blocks above are floors

// The outline of radius r, from the table generated at build time.
void build_circle_outline(int r) {
  const GeneratedCircleOutline& generated = generated_circle_outlines[r - 1];
  CircleOutline& outline = circle_outline[r];
  outline.count = generated.count;
  for (int i = 1; i <= outline.count; ++i) outline.offsets[i] = generated.offsets[i - 1];
}

// The cells of the line from the centre to each outline point of radius r.
void build_circle_lines(int r) {
  const CircleOutline& outline = circle_outline[r];
  for (int i = 1; i <= outline.count; ++i) {
    const Step end = outline.offsets[i];
    const LinePoints line = line_points(0, 0, end.dx, end.dy);
    CircleLine& cells = circle_lines[r][i];
    cells.count = std::min(line.count, circle_line_capacity);
    for (int k = 1; k <= cells.count; ++k)
      cells.cells[k] = {narrow<int8_t>(line.points[k].x), narrow<int8_t>(line.points[k].y)};
  }
}

// The queue of the last flood fill: the cells it filled.
CheckedArray<Point, 0, map_storage * map_storage> queue;
int fill_count = 0;

int sign_of(int v) { return (v > 0) - (v < 0); }

// Whether one of the eight neighbours of the on-map cell (x, y) holds value
// in the stencil. Away from the map's edge every neighbour is on the map.
bool touches_stencil_value(int x, int y, int value) {
  if (x > 1 && x < map_size && y > 1 && y < map_size) {
    for (int nx = x - 1; nx <= x + 1; ++nx)
      if (stencil_layer.at(nx, y - 1) == value || (nx != x && stencil_layer.at(nx, y) == value) ||
          stencil_layer.at(nx, y + 1) == value)
        return true;
    return false;
  }
  for (int n = 1; n <= 8; ++n) {
    const int nx = x + neighbour_step[n].dx, ny = y + neighbour_step[n].dy;
    if (on_map(nx, ny, 0) && stencil_layer.at(nx, ny) == value) return true;
  }
  return false;
}

bool is_dug(int x, int y) { return dug_layer(x, y) != 0; }

}  // namespace

std::vector<AngleTerms> angle_walk_terms(double step, int count) {
  std::vector<AngleTerms> terms(static_cast<size_t>(count));
  double t = 0.0;
  for (AngleTerms& term : terms) {
    term = {std::cos(t), std::sin(t)};
    t += step;
  }
  return terms;
}

void build_geometry_tables(int r) {
  if (radius_tables_built[r]) return;
  build_circle_outline(r);
  build_circle_lines(r);
  radius_tables_built[r] = true;
}

void init_geometry_tables() {
  for (int r = 1; r <= circle_radius_limit; ++r) build_geometry_tables(r);
}

LinePoints line_points(int x1, int y1, int x2, int y2) {
  LinePoints line{};
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = sign_of(x2 - x1), sy = sign_of(y2 - y1);
  // The walk runs along the longer axis and steps the other one whenever
  // the accumulated error reaches a full cell.
  const bool along_y = dx < dy;
  const int major = along_y ? dy : dx, minor = along_y ? dx : dy;
  int error = major / 2;
  int x = x1, y = y1;
  for (int i = 0; i < major; ++i) {
    error += minor;
    if (error >= major) {
      if (along_y) x += sx; else y += sy;
      error -= major;
    }
    if (along_y) y += sy; else x += sx;
    if (line.count < line_points_capacity) {
      ++line.count;
      line.points[line.count] = {x, y};
    }
  }
  return line;
}

bool draw_rect_stencil(int x1, int y1, int x2, int y2, int floor, int wall) {
  bool fits = true;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) {
      if (!on_map(x, y, 0)) {
        fits = false;
        continue;
      }
      const bool border = x == x1 || x == x2 || y == y1 || y == y2;
      stencil_layer(x, y) = narrow<uint8_t>(border ? wall : floor);
      if (is_dug(x, y)) fits = false;
    }
  return fits;
}

namespace {

// Whether every cell of the rectangle is on the map and none is dug.
bool rect_fits(const CellRect& r) {
  if (r.x1 > r.x2 || r.y1 > r.y2) return true;
  if (!on_map(r.x1, r.y1, 0) || !on_map(r.x2, r.y2, 0)) return false;
  for (int x = r.x1; x <= r.x2; ++x) {
    const std::span<const uint8_t> column = std::as_const(dug_layer).column_run(x, r.y1, r.y2);
    if (std::any_of(column.begin(), column.end(), [](uint8_t dug) { return dug != 0; })) return false;
  }
  return true;
}

}  // namespace

std::vector<ShapeCell> closed_shape_cells(std::span<const Step> outline, bool outline_wall, bool wall_ring) {
  constexpr int half = 11, side = 2 * half + 1;  // reach 9, a ring and a margin
  enum : uint8_t { empty, floor, wall };
  std::vector<uint8_t> grid(side * side, empty);
  const auto index = [](int dx, int dy) { return static_cast<size_t>((dx + half) * side + dy + half); };
  const auto at = [&](int dx, int dy) -> uint8_t& { return grid.at(index(dx, dy)); };
  const auto inside = [](int dx, int dy) { return std::abs(dx) < half && std::abs(dy) < half; };
  for (const Step o : outline)
    if (!inside(o.dx, o.dy)) return {};
  for (const Step o : outline) at(o.dx, o.dy) = outline_wall ? wall : floor;
  // The fill spreads over the cells holding what the centre holds.
  const uint8_t old_value = at(0, 0);
  std::vector<bool> queued(grid.size(), false);
  std::vector<Step> queue{{0, 0}};
  at(0, 0) = floor;
  queued[index(0, 0)] = true;
  for (size_t head = 0; head < queue.size(); ++head)
    for (int d = 1; d <= 4; ++d) {
      const int nx = queue[head].dx + direction_step[d].dx, ny = queue[head].dy + direction_step[d].dy;
      if (!inside(nx, ny)) return {};
      if (at(nx, ny) != old_value) continue;
      at(nx, ny) = floor;
      if (queued[index(nx, ny)]) continue;
      queued[index(nx, ny)] = true;
      queue.push_back({narrow<int8_t>(nx), narrow<int8_t>(ny)});
    }
  if (wall_ring)
    for (int dx = -half + 1; dx < half; ++dx)
      for (int dy = -half + 1; dy < half; ++dy) {
        if (at(dx, dy) != empty) continue;
        for (int n = 1; n <= 8; ++n)
          if (at(dx + neighbour_step[n].dx, dy + neighbour_step[n].dy) == floor) {
            at(dx, dy) = wall;
            break;
          }
      }
  std::vector<ShapeCell> cells;
  for (int dx = -half; dx <= half; ++dx)
    for (int dy = -half; dy <= half; ++dy)
      if (at(dx, dy) != empty) cells.push_back({narrow<int8_t>(dx), narrow<int8_t>(dy), at(dx, dy) == wall});
  return cells;
}

bool try_known_shape(Point centre, std::span<const ShapeCell> cells, bool last_try) {
  bool free = true;
  for (const ShapeCell& c : cells)
    if (is_dug(centre.x + c.dx, centre.y + c.dy)) {
      free = false;
      break;
    }
  if (free || last_try)
    for (const ShapeCell& c : cells)
      stencil_layer(centre.x + c.dx, centre.y + c.dy) = c.wall ? dungeon.built_wall : dungeon.built_floor;
  return free;
}

bool try_rect_stencil(const CellRect& r, bool last_try) {
  if (!last_try && !rect_fits(r)) return false;
  return draw_rect_stencil(r.x1, r.y1, r.x2, r.y2, dungeon.built_floor, dungeon.built_wall);
}

bool draw_circle_stencil(int cx, int cy, int r, int wall, int floor) {
  build_geometry_tables(r);
  bool fits = true;
  const CircleOutline& outline = circle_outline[r];
  for (int i = 1; i <= outline.count; ++i) {
    const int x = cx + outline.offsets[i].dx, y = cy + outline.offsets[i].dy;
    if (!on_map(x, y, 0)) {
      fits = false;
      continue;
    }
    stencil_layer(x, y) = narrow<uint8_t>(wall);
    if (is_dug(x, y)) fits = false;
  }
  const bool filled = flood_fill_stencil(cx, cy, floor);
  return fits && filled;
}

// Fill of the 4-connected region of the start cell's value, run by run
// along the columns (fill_column_runs). Every cell filled and every
// neighbour of one (off the map or on dug_layer) can spoil the result, but
// the fill always runs to completion. The visited marks live in a layer of
// their own that is blank between calls: the queue holds exactly the marked
// cells, so they are unmarked at the end instead of clearing the whole layer
// at the start.
bool flood_fill_stencil(int x, int y, int value) {
  static Layer visited;
  fill_count = 0;
  if (!on_map(x, y, 0)) return false;
  const int old_value = stencil_layer.at(x, y);
  const uint8_t new_value = narrow<uint8_t>(value);
  const int size = map_size;
  bool fits = true;
  int tail = 0;
  auto open = [&](int cx, int cy) { return stencil_layer.at(cx, cy) == old_value && visited(cx, cy) == 0; };
  auto spoils = [](std::span<const uint8_t> dug) {
    return std::any_of(dug.begin(), dug.end(), [](uint8_t d) { return d != 0; });
  };
  fill_column_runs({x, y}, open, [&](int cx, int y1, int y2) {
    if (y1 == 1 || y2 == size || cx == 1 || cx == size) fits = false;
    if (spoils(std::as_const(dug_layer).column_run(cx, std::max(y1 - 1, 1), std::min(y2 + 1, size)))) fits = false;
    for (const int nx : {cx - 1, cx + 1})
      if (nx >= 1 && nx <= size && spoils(std::as_const(dug_layer).column_run(nx, y1, y2))) fits = false;
    stencil_layer.fill_column_run(cx, y1, y2, new_value);
    for (uint8_t& mark : visited.column_run(cx, y1, y2)) mark = 1;
    for (int cy = y1; cy <= y2; ++cy) queue[tail++] = {cx, cy};
  });
  for (int i = 0; i < tail; ++i) visited(queue[i].x, queue[i].y) = 0;
  fill_count = tail;
  return fits;
}

std::span<const Point> last_fill_cells() { return {&queue[0], static_cast<size_t>(fill_count)}; }

// Only cells next to a floor cell change, and every floor cell lies in the
// stencil's extent, so the scan covers the rectangle's part of the extent
// grown by one. A wall equal to the floor would let new walls seed further
// ones in scan order; then the whole rectangle is scanned.
bool wall_ring_stencil(int x1, int y1, int x2, int y2, int wall, int floor) {
  if (wall != floor) {
    const CellRect& e = stencil_layer.extent();
    x1 = std::max(x1, e.x1 - 1), y1 = std::max(y1, e.y1 - 1);
    x2 = std::min(x2, e.x2 + 1), y2 = std::min(y2, e.y2 + 1);
  }
  bool fits = true;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) {
      if (!on_map(x, y, 0) || stencil_layer.at(x, y) != 0) continue;
      if (!touches_stencil_value(x, y, floor)) continue;
      stencil_layer(x, y) = narrow<uint8_t>(wall);
      if (is_dug(x, y)) fits = false;
    }
  return fits;
}

// The answer does not depend on the order of the cells, so after the
// rectangle's corners are known to be on the map only its part of the
// stencil's extent is looked at.
bool stencil_is_free(int x1, int y1, int x2, int y2, bool naturals_only) {
  if (x1 <= x2 && y1 <= y2 && !(on_map(x1, y1, 0) && on_map(x2, y2, 0))) return false;
  const CellRect part = stencil_layer.clip(x1, y1, x2, y2);
  for (int x = part.x1; x <= part.x2; ++x)
    for (int y = part.y1; y <= part.y2; ++y) {
      if (stencil_layer.at(x, y) == 0) continue;
      if (is_dug(x, y)) return false;
      const int kind = map_cells(x, y).area_kind;
      if (naturals_only && kind != 0 && kind != area_kind::tunnel && kind != area_kind::cave)
        return false;
    }
  return true;
}

// Scans the stencil's extent in x-major order, the order whose first
// matches the tie-breaks below rely on.
StencilBox stencil_bounds() {
  StencilBox box{};
  bool any = false, any_floor = false;
  const CellRect part = stencil_layer.clip(1, 1, map_size, map_size);
  for (int x = part.x1; x <= part.x2; ++x)
    for (int y = part.y1; y <= part.y2; ++y) {
      const int value = stencil_layer.at(x, y);
      if (value == 0) continue;
      ++box.cell_count;
      if (!any) {
        box.x1 = box.x2 = x;
        box.y1 = box.y2 = y;
        any = true;
      }
      box.x2 = x;  // x only grows in this scan
      if (y < box.y1) box.y1 = y;
      if (y > box.y2) box.y2 = y;
      if (value <= last_wall_block) continue;
      // Floor extremes; the x-major scan meets ties in the order the
      // tie-breaks ask for, so only strictly better cells replace them.
      if (!any_floor) {
        box.top = box.right = box.bottom = box.left = {x, y};
        any_floor = true;
        continue;
      }
      if (y < box.top.y) box.top = {x, y};
      if (x > box.right.x) box.right = {x, y};
      if (y > box.bottom.y) box.bottom = {x, y};
    }
  if (any) {
    box.width = box.x2 - box.x1 + 1;
    box.height = box.y2 - box.y1 + 1;
  }
  return box;
}

Point center_first_area() {
  static StencilLayer shifted;
  const StencilBox box = stencil_bounds();
  const Point offset{(map_size - box.width) / 2 - box.x1, (map_size - box.height) / 2 - box.y1};
  shifted.clear();
  const CellRect part = stencil_layer.clip(1, 1, map_size, map_size);
  for (int x = part.x1; x <= part.x2; ++x)
    for (int y = part.y1; y <= part.y2; ++y) {
      const int value = stencil_layer.at(x, y);
      const int nx = x + offset.x, ny = y + offset.y;
      if (value != 0 && on_map(nx, ny, 0)) shifted(nx, ny) = narrow<uint8_t>(value);
    }
  stencil_layer = shifted;
  return offset;
}

CellRect room_rect_at_mark(int x, int y, int dir, int breadth, int depth_len, bool centred) {
  const bool along_x = dir == 1 || dir == 3;  // the mark's wall runs along x
  const int mark_along = along_x ? x : y;
  const int start = centred ? mark_along - breadth / 2
                            : mark_along - random_int(std::max(breadth - 2, 0)) - 1;
  const int end = start + breadth - 1;
  CellRect rect{};
  switch (dir) {
    case 1: rect = {start, y - depth_len + 1, end, y}; break;
    case 2: rect = {x, start, x + depth_len - 1, end}; break;
    case 3: rect = {start, y, end, y + depth_len - 1}; break;
    default: rect = {x - depth_len + 1, start, x, end}; break;
  }
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
  return rect;
}
