// Tunnels and caves: irregular natural areas grown from a mark by random
// walks of a small brush, closed with a wall ring, and accepted only when
// they form one connected shape of sufficient size on unclaimed or natural
// ground.
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "GAME_Dungeon.h"
#include "GAME_Global.h"
#include "GAME_Map.h"

namespace {

constexpr int brush_radius = 2;
constexpr int cave_min_cells = 80;
constexpr int tunnel_min_cells = 50;
// Marks the regions found by the connectivity test; no block has this id.
constexpr int region_marker = 255;

Point stepped(Point p, int dir, int times) {
  return {p.x + times * direction_step[dir].dx, p.y + times * direction_step[dir].dy};
}

Point sideways(Point p, int dir, int which, int times) {
  return {p.x + times * side_step[dir][which].dx, p.y + times * side_step[dir][which].dy};
}

// The floor cells painted into the stencil since the start of a try,
// grouped into their 4-connected regions (union-find), each region knowing
// whether it is tainted: whether one of its cells is dug or has a dug or
// off-map cell beside it. A flood fill of floor with floor from a painted
// cell changes nothing and fits exactly when that cell's region is not
// tainted, so the brushes of a walk ask this instead of refilling the whole
// shape painted so far.
class PaintedFloor {
 public:
  void reset() {
    if (++generation_ == 0) {  // stamps wrapped: forget every old member
      member_.fill(0);
      generation_ = 1;
    }
  }
  // Records that (x, y) now holds floor. Most calls repaint a cell the try
  // has painted already, so that test stays inline.
  void add(int x, int y) {
    const int cell = index_of(x, y);
    if (member_[cell] != generation_) add_new(x, y, cell);
  }
  bool holds(int x, int y) const { return member_[index_of(x, y)] == generation_; }
  bool region_is_clean(int x, int y) { return !tainted_[root(index_of(x, y))]; }

 private:
  static constexpr int cells = map_storage * map_storage;
  static int index_of(int x, int y) { return (x - 1) * map_storage + (y - 1); }
  // Away from the map's edge every neighbour is on the map, so a cell and
  // its four neighbours are read straight from the layers: north and south
  // lie beside the cell in its column, west and east one column away.
  void add_new(int x, int y, int cell) {
    member_[cell] = generation_;
    parent_[cell] = cell;
    if (x > 1 && x < map_size && y > 1 && y < map_size) {
      const std::span<const uint8_t> dug = std::as_const(dug_layer).column_run(x, y - 1, y + 1);
      tainted_[cell] = (dug[0] | dug[1] | dug[2] | dug_layer(x - 1, y) | dug_layer(x + 1, y)) != 0;
      // Direction order: north, east, south, west.
      for (const int n : {cell - 1, cell + map_storage, cell + 1, cell - map_storage})
        if (member_[n] == generation_) join(cell, n);
      return;
    }
    tainted_[cell] = edge_cell_taints(x, y);
    for (int d = 1; d <= 4; ++d) {
      const int nx = x + direction_step[d].dx, ny = y + direction_step[d].dy;
      if (on_map(nx, ny, 0) && member_[index_of(nx, ny)] == generation_) join(cell, index_of(nx, ny));
    }
  }
  static bool edge_cell_taints(int x, int y) {
    if (dug_layer(x, y) != 0) return true;
    for (int d = 1; d <= 4; ++d) {
      const int nx = x + direction_step[d].dx, ny = y + direction_step[d].dy;
      if (!on_map(nx, ny, 0) || dug_layer(nx, ny) != 0) return true;
    }
    return false;
  }
  int root(int cell) {
    while (parent_[cell] != cell) {
      parent_[cell] = parent_[parent_[cell]];
      cell = parent_[cell];
    }
    return cell;
  }
  // Hangs a's region under b's root: a cell just added joins the region
  // beside it without making that region's cells one step deeper.
  void join(int a, int b) {
    a = root(a), b = root(b);
    if (a == b) return;
    parent_[a] = b;
    tainted_[b] = tainted_[a] || tainted_[b];
  }

  uint32_t generation_ = 0;
  CheckedArray<uint32_t, 0, cells - 1> member_{};
  CheckedArray<int, 0, cells - 1> parent_{};
  CheckedArray<bool, 0, cells - 1> tainted_{};
};

// Puts floor into the stencil at (x, y), noting it in painted when given.
void paint_floor(int x, int y, int floor, PaintedFloor* painted) {
  stencil_layer(x, y) = narrow<uint8_t>(floor);
  if (painted != nullptr) painted->add(x, y);
}

// Puts floor into the stencil at (x, y) when the map holds no block there;
// false when the cell is dug floor.
bool paint_rock(int x, int y, int floor, PaintedFloor* painted) {
  if (map_cells(x, y).block == 0) paint_floor(x, y, floor, painted);
  return dug_layer(x, y) == 0;
}

// draw_circle_stencil(x, y, brush_radius, floor, floor). With painted, a
// fill from a cell that already holds floor is answered from its region.
bool circle_brush(int x, int y, int floor, PaintedFloor* painted) {
  if (painted == nullptr) return draw_circle_stencil(x, y, brush_radius, floor, floor);
  build_geometry_tables(brush_radius);
  bool fits = true;
  const CircleOutline& outline = circle_outline[brush_radius];
  for (int i = 1; i <= outline.count; ++i) {
    const int cx = x + outline.offsets[i].dx, cy = y + outline.offsets[i].dy;
    if (!on_map(cx, cy, 0)) {
      fits = false;
      continue;
    }
    paint_floor(cx, cy, floor, painted);
    if (dug_layer(cx, cy) != 0) fits = false;
  }
  bool filled = false;
  if (on_map(x, y, 0) && stencil_layer.at(x, y) == floor && painted->holds(x, y)) {
    filled = painted->region_is_clean(x, y);
  } else {
    filled = flood_fill_stencil(x, y, floor);
    for (const Point cell : last_fill_cells()) painted->add(cell.x, cell.y);
  }
  return fits && filled;
}

// natural_brush, noting the painted floor in painted when given.
bool brush(int x, int y, int floor, PaintedFloor* painted) {
  if (x < 4 || x > map_size - 3 || y < 4 || y > map_size - 3) return false;
  if (random_int(3) != 0) return circle_brush(x, y, floor, painted);
  // Inside the bounds above every neighbour painted here is on the map.
  bool fits = true;
  paint_floor(x, y, floor, painted);
  for (int d = 1; d <= 4; ++d)
    fits = paint_rock(x + direction_step[d].dx, y + direction_step[d].dy, floor, painted) && fits;
  const int diagonals = 1 + random_int(4);
  for (int i = 0; i < diagonals; ++i) {
    int n = 0;
    do n = 1 + random_int(8);
    while (n % 2 != 0);
    fits = paint_rock(x + neighbour_step[n].dx, y + neighbour_step[n].dy, floor, painted) && fits;
  }
  return fits;
}

// The walkers of one try, all starting at start. A walker drifts forward in
// dir, sometimes back, and sideways; every draw of a step is made before
// its brush result is looked at, and the first brush that does not fit
// ends every walk.
bool walk_brushes(Point start, int dir, bool cave, int floor, PaintedFloor& painted) {
  int walkers = 0, base_steps = 0;
  if (cave) {
    walkers = 5 + random_int(10);
    base_steps = 10;
  } else {
    walkers = random_percent() < 20 ? 2 : 1;
    base_steps = 13;
  }
  const int steps = base_steps + random_int(5);
  for (int walker = 0; walker < walkers; ++walker) {
    Point p = start;
    for (int j = 1; j <= steps; ++j) {
      const bool fits = brush(p.x, p.y, floor, &painted);
      const int ahead = random_percent();
      if (ahead <= 59)
        p = stepped(p, dir, 1 + random_int(2));
      else if (j > 4 && ahead > 100 - j)
        p = stepped(p, opposite_direction(dir), 1);
      const int aside = random_percent();
      const int cells = 1 + random_int(2);
      if (aside < 35) p = sideways(p, dir, 1, cells);
      if (aside > 65) p = sideways(p, dir, 2, cells);
      if (!fits) return false;
    }
  }
  return true;
}

// Opens the mouth at the mark (the five cells around it on the dir side),
// fills one-cell holes and draws the wall ring on unclaimed rock. A hole
// has a painted cell on all four sides and a ring cell a floor among its
// eight neighbours, so both passes keep to the stencil's extent (grown by
// one for the ring), visited in the usual x-major order.
void close_natural_shape(int x, int y, int dir, int floor, int wall) {
  const int ahead = 2 * dir - 1;  // the neighbour index of the cell ahead
  for (int k = -2; k <= 2; ++k) {
    const int n = (ahead - 1 + k + 8) % 8 + 1;
    const int mx = x + neighbour_step[n].dx, my = y + neighbour_step[n].dy;
    if (on_map(mx, my, 0) && map_cells(mx, my).block == 0)
      stencil_layer(mx, my) = narrow<uint8_t>(floor);
  }
  const CellRect holes = stencil_layer.clip(2, 2, map_size - 1, map_size - 1);
  for (int cx = holes.x1; cx <= holes.x2; ++cx)
    for (int cy = holes.y1; cy <= holes.y2; ++cy) {
      if (stencil_layer.at(cx, cy) != 0) continue;
      bool enclosed = true;
      for (int d = 1; d <= 4 && enclosed; ++d)
        enclosed = stencil_layer.at(cx + direction_step[d].dx, cy + direction_step[d].dy) != 0;
      if (enclosed) stencil_layer(cx, cy) = narrow<uint8_t>(floor);
    }
  const CellRect& e = stencil_layer.extent();
  const CellRect ring{std::max(1, e.x1 - 1), std::max(1, e.y1 - 1), std::min(map_size, e.x2 + 1),
                      std::min(map_size, e.y2 + 1)};
  for (int cx = ring.x1; cx <= ring.x2; ++cx)
    for (int cy = ring.y1; cy <= ring.y2; ++cy) {
      if (stencil_layer.at(cx, cy) != 0 || map_cells(cx, cy).block != 0) continue;
      for (int n = 1; n <= 8; ++n) {
        const int nx = cx + neighbour_step[n].dx, ny = cy + neighbour_step[n].dy;
        if (on_map(nx, ny, 0) && stencil_layer.at(nx, ny) == floor) {
          stencil_layer(cx, cy) = narrow<uint8_t>(wall);
          break;
        }
      }
    }
}

// The first non-zero, unmarked stencil cell in row order (y outer, x inner).
bool first_unmarked_cell(Point& cell) {
  const CellRect part = stencil_layer.clip(1, 1, map_size, map_size);
  for (int cy = part.y1; cy <= part.y2; ++cy)
    for (int cx = part.x1; cx <= part.x2; ++cx) {
      const int value = stencil_layer.at(cx, cy);
      if (value != 0 && value != region_marker) {
        cell = {cx, cy};
        return true;
      }
    }
  return false;
}

// Whether the stencil is one connected region of each of its two values
// (the wall ring and the floor): after filling the first region and then
// the next one, nothing may be left. The stencil is restored afterwards:
// a fill changes only the cells it visits, all of the start cell's value.
bool stencil_is_connected() {
  struct Filled {
    Point cell;
    uint8_t value;
  };
  static std::vector<Filled> filled;
  filled.clear();
  Point cell;
  for (int region = 0; region < 2 && first_unmarked_cell(cell); ++region) {
    const uint8_t value = stencil_layer.at(cell.x, cell.y);
    flood_fill_stencil(cell.x, cell.y, region_marker);
    for (const Point p : last_fill_cells()) filled.push_back({p, value});
  }
  const bool connected = !first_unmarked_cell(cell);
  for (const Filled& f : filled) stencil_layer(f.cell.x, f.cell.y) = f.value;
  return connected;
}

}  // namespace

bool natural_brush(int x, int y, int floor) { return brush(x, y, floor, nullptr); }

bool natural_shape_fits(int kind) {
  const int minimum = kind == area_kind::cave ? cave_min_cells : tunnel_min_cells;
  return stencil_is_connected() && stencil_is_free(1, 1, map_size, map_size, true) &&
         stencil_bounds().cell_count >= minimum;
}

bool create_natural(int x, int y, int dir, int kind, int depth) {
  depth = trace_enter(depth, trace_id::create_natural);
  if (!area_number_left()) return false;
  if (!on_map(x, y, depth)) return false;
  dungeon.current_x = x;
  dungeon.current_y = y;
  dungeon.area_placed = 0;

  const bool cave = kind == area_kind::cave;
  const int floor = dungeon.natural_floor;
  const Point start = stepped({x, y}, dir, 3);
  static PaintedFloor painted;
  bool fits = false;
  for (int tries = 2; !fits && tries > 0; --tries) {
    stencil_layer.clear();
    painted.reset();
    fits = circle_brush(start.x, start.y, floor, &painted) && walk_brushes(start, dir, cave, floor, painted);
    if (!fits) continue;
    close_natural_shape(x, y, dir, floor, dungeon.natural_wall);
    fits = natural_shape_fits(kind);
  }
  if (!fits) return false;
  dungeon.area_placed = 1;
  const bool first_area = dungeon.area_counter == 1;
  if (first_area) centre_first_area_at_mark(x, y);

  const StencilBox box = stencil_bounds();
  place_area(1, 1, map_size, map_size, kind, dungeon.area_counter, false, depth);
  const CheckedArray<Point, 1, 4> extreme{{box.top, box.right, box.bottom, box.left}};
  for (int d = 1; d <= 4; ++d) {
    if (!first_area && d == opposite_direction(dir)) continue;
    const Point p = stepped(extreme[d], d, 1);
    add_mark(p.x, p.y, d, kind, 0, 0, depth);
  }
  register_built_area(kind, x, y, dir, box, depth);
  join_built_area(kind, x, y, dir, depth);

  // A tunnel may end in a cave, grown from the mark at its far end.
  if (!cave && random_percent() <= dungeon.tunnel_end_chance && dungeon.area_counter >= 3) {
    const Point far = stepped(extreme[dir], dir, 1);
    const int position = find_mark(far.x, far.y);
    if (position >= 0) {
      const Mark mark = take_mark(position);
      create_natural(mark.x, mark.y, dir, area_kind::cave, depth);
    }
  }
  return true;
}
