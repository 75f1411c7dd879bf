/*
 * Composes the finished map picture in two steps. prepare_overlay copies the raster into
 * overlay_picture, then adds the step-mode marks and, on a player's map, the secret doors shown as
 * wall. stretch_draw enlarges that one-pixel-per-cell picture onto the target. draw_overlays then
 * adds the grid, wall bands, furniture symbols and area numbers at the cell size a MapFrame gives.
 * draw_map_picture fills the whole target and may add grain and the step marker, while
 * draw_map_section places the map anywhere and never grains.
 */
#include "Map_Picture.h"

#include <string>

#include "Canvas.h"
#include "GAME_Dungeon.h"
#include "GAME_Map.h"
#include "Map_Colors.h"
#include "Map_Furniture.h"
#include "Map_Grain.h"
#include "Map_View.h"
#include "Text.h"

namespace {

// Lower bound first: lo when v < lo, else hi when v > hi, else v.
int clamp_low_first(int v, int lo, int hi) {
  // The lower bound is checked first, so it wins when it exceeds the upper one. For example,
  // flavour_wall_thickness(2) computes 2, which is below 4, so it returns 4 even though the cell
  // is only 2 pixels wide.
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// Counts every furniture value from door to door_secret inclusive as a door.
bool is_door_furniture(int f) { return f >= furniture::door && f <= furniture::door_secret; }

// One drawing of the map: the options, where the map lies on the target and
// how walls are seen. On a player's map a hidden secret door is wall.
struct Drawing {
  const MapOptions& options;
  MapFrame frame;
  int cell_left(int x) const { return frame.left + (x - 1) * frame.cell_size; }
  int cell_top(int y) const { return frame.top + (y - 1) * frame.cell_size; }
  // Uses the same wall threshold as the raster: block 50 or below.
  bool is_wall(int x, int y) const {
    const MapCell& cell = map_cells(x, y);
    return cell.block <= 50 || (options.player_map && cell.furniture == furniture::door_secret);
  }
};

// The mark layer is painted after the stencil, so a mark wins where both are set. The current cell
// is painted last and wins over both. Its colour shows whether the area was placed.
void paint_step_marks(int style) {
  const Color fits = dungeon.area_placed ? stencil_fits_color : stencil_blocked_color;
  for (int x = 1; x <= map_size; ++x) {
    for (int y = 1; y <= map_size; ++y) {
      if (stencil_layer(x, y) != 0) overlay_picture.set_pixel(x - 1, y - 1, fits);
      if (mark_layer(x, y) != 0) overlay_picture.set_pixel(x - 1, y - 1, overlay_colors[style].mark);
    }
  }
  if (on_map(dungeon.current_x, dungeon.current_y, 0))
    overlay_picture.set_pixel(dungeon.current_x - 1, dungeon.current_y - 1,
                              dungeon.area_placed ? current_fits_color : current_blocked_color);
}

// A player's map shows each hidden secret door in the colour of the wall it
// stands in: its first orthogonal neighbour, in direction order, that is a
// wall (the background when there is none). Copying that pixel keeps its
// grain and draws no random numbers.
void paint_secret_doors_as_walls(int style) {
  // Neighbours are checked in the order above, right, below, left.
  constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      if (map_cells(x, y).furniture != furniture::door_secret) continue;
      Color wall = background_colors[style];
      for (int d = 0; d < 4; ++d) {
        const int nx = x + dx[d], ny = y + dy[d];
        // Secret-door neighbours are skipped, so the colour is copied from a real wall pixel. Such
        // a neighbour may hold the secret door colour or an already repainted copy.
        if (on_map(nx, ny, 0) && map_cells(nx, ny).block <= 50 && map_cells(nx, ny).furniture != furniture::door_secret) {
          // Reads overlay_picture, which by now holds the raster plus any step marks.
          wall = overlay_picture.pixel(nx - 1, ny - 1);
          break;
        }
      }
      overlay_picture.set_pixel(x - 1, y - 1, wall);
    }
}

void draw_whole_grid(Picture& target, const Drawing& drawing) {
  const int cs = drawing.frame.cell_size;
  const int w = target.width(), h = target.height();
  target.pen = Pen{Color{0, 0, 0}, 1};
  // Lines run across the whole target at the right or bottom edge of each column and row. For
  // example, with cell size 10, left 0 and map size 40, they fall at 10, 20, ..., 410.
  for (int k = 1; k <= map_size + 1; ++k) {
    const int px = drawing.frame.left + k * cs, py = drawing.frame.top + k * cs;
    draw_line(target, px, 0, px, h);
    draw_line(target, 0, py, w, py);
  }
}

void draw_floor_grid(Picture& target, const Drawing& drawing) {
  const int style = drawing.options.style, cs = drawing.frame.cell_size;
  target.pen.width = 1;
  for (int x = 1; x <= map_size; ++x) {
    for (int y = 1; y <= map_size; ++y) {
      const MapCell& cell = map_cells(x, y);
      // Walls, doors and stencil cells get no grid lines. Each floor cell draws only its top and
      // left edges, so a shared edge takes the colour of the cell below it or to its right.
      if (cell.block < 51 || is_door_furniture(cell.furniture) || stencil_layer(x, y) != 0) continue;
      target.pen.color = cell.block <= 64 ? overlay_colors[style].grid_natural : overlay_colors[style].grid_built;
      const int left = drawing.cell_left(x), top = drawing.cell_top(y);
      draw_line(target, left, top, left + cs, top);
      draw_line(target, left, top, left, top + cs);
    }
  }
}

// Fills, in the brush colour, a band of thickness t on the wall side of
// every edge between a floor cell and a wall cell outside the stencil,
// lengthened by t at each end where the floor cell's side neighbour is a
// wall too. The outermost ring of cells is never visited.
void draw_wall_bands(Picture& target, const Drawing& drawing, int t) {
  const int cs = drawing.frame.cell_size;
  // The outer ring is skipped, so the x ± 1 and y ± 1 lookups stay on the map.
  for (int x = 2; x <= map_size - 1; ++x) {
    for (int y = 2; y <= map_size - 1; ++y) {
      if (drawing.is_wall(x, y)) continue;
      const int px = drawing.cell_left(x), py = drawing.cell_top(y);
      // Walls under the stencil get no band.
      auto faces_wall = [&drawing](int nx, int ny) { return drawing.is_wall(nx, ny) && stencil_layer(nx, ny) == 0; };
      // A band is lengthened into the corner when the side neighbour is also a wall. For example,
      // with cell size 20 and t 4, a top band with walls left and right spans px - 4 to px + 24.
      auto extension = [&drawing, t](int nx, int ny) { return drawing.is_wall(nx, ny) ? t : 0; };
      if (faces_wall(x, y - 1))
        fill_rect(target, px - extension(x - 1, y), py - t, px + cs + extension(x + 1, y), py);
      if (faces_wall(x + 1, y))
        fill_rect(target, px + cs, py - extension(x, y - 1), px + cs + t, py + cs + extension(x, y + 1));
      if (faces_wall(x, y + 1))
        fill_rect(target, px - extension(x - 1, y), py + cs, px + cs + extension(x + 1, y), py + cs + t);
      if (faces_wall(x - 1, y))
        fill_rect(target, px - t, py - extension(x, y - 1), px, py + cs + extension(x, y + 1));
    }
  }
}

void draw_wall_band_layer(Picture& target, const Drawing& drawing, Color fill, int t) {
  target.brush = Brush{fill, false};
  draw_wall_bands(target, drawing, t);
}

// Writes each area's picture number (area_picture_numbers) at its centre.
void draw_area_numbers(Picture& target, const Drawing& drawing) {
  const int style = drawing.options.style, cs = drawing.frame.cell_size;
  target.brush.clear = true;
  target.font.name = "Verdana";
  target.font.height = area_number_font_height(drawing.frame.map_side);
  const std::vector<int> numbers = area_picture_numbers();
  for (int i = 1; i <= areas.highest(); ++i) {
    const AreaRecord& area = areas[i];
    // Corridors and unused slots are numbered 0 and get no label.
    if (numbers[static_cast<size_t>(i)] == 0) continue;
    const std::string label = std::to_string(numbers[static_cast<size_t>(i)]);
    const TextSize size = text_size(target, label);
    // Centres the label on the area's centre cell. For example, with cell size 10 and text width
    // 14, x is cell_left + 5 - 7.
    const int x = drawing.cell_left(area.centre_x) + cs / 2 - size.width / 2;
    const int y = drawing.cell_top(area.centre_y) + cs / 2 - size.height / 2;
    target.font.color = Color{0, 0, 0};
    // On Kavrel, two black copies offset by 1 and 2 pixels form a shadow under white text. Other
    // styles get black text once.
    if (style == style_kavrel) {
      draw_text(target, x + 1, y + 1, label);
      draw_text(target, x + 2, y + 2, label);
      target.font.color = Color{255, 255, 255};
    }
    draw_text(target, x, y, label);
  }
  target.brush.clear = false;
}

void draw_step_marker(Picture& target, const Drawing& drawing) {
  const int cs = drawing.frame.cell_size;
  const int left = drawing.cell_left(dungeon.current_x), top = drawing.cell_top(dungeon.current_y);
  target.brush.clear = true;
  target.pen = Pen{overlay_colors[drawing.options.style].marker_pen, step_marker_pen_width(cs)};
  // The circle spans five cells centred on the current cell, from two cells before its left edge
  // to three cells after it.
  draw_ellipse(target, left - 2 * cs, top - 2 * cs, left + 3 * cs, top + 3 * cs);
  target.brush.clear = false;
  target.pen.width = 1;
}

// Everything after the enlargement, in drawing order.
void draw_overlays(Picture& target, const Drawing& drawing, FurnitureMarks marks) {
  const MapOptions& options = drawing.options;
  const int style = options.style, cs = drawing.frame.cell_size;
  const bool tabletop = style != style_kavrel;
  // Tabletop styles grid only floor cells, while Kavrel draws the whole grid.
  if (options.grid) {
    if (tabletop)
      draw_floor_grid(target, drawing);
    else
      draw_whole_grid(target, drawing);
  }
  if (tabletop && options.flavour_walls)
    draw_wall_band_layer(target, drawing, overlay_colors[style].flavour_wall, flavour_wall_thickness(cs));
  if (tabletop && options.line_walls)
    draw_wall_band_layer(target, drawing, overlay_colors[style].line_wall, line_wall_thickness(cs));
  if (marks != FurnitureMarks::none) draw_furniture_symbols(target, style, drawing.frame, marks);
  if (options.area_numbers && !options.player_map) draw_area_numbers(target, drawing);
}

void prepare_overlay(const MapOptions& options) {
  overlay_picture.copy_pixels_from(raster_picture);
  if (step_mode_active) paint_step_marks(options.style);
  if (options.player_map) paint_secret_doors_as_walls(options.style);
}

}  // namespace

std::vector<int> area_picture_numbers() {
  // Has one slot per area number plus slot 0, so areas[i] maps directly to numbers[i].
  std::vector<int> numbers(static_cast<size_t>(areas.highest()) + 1, 0);
  int n = 0;
  for (int i = 1; i <= areas.highest(); ++i) {
    const int kind = areas[i].kind;
    // Kind 0 marks an unused slot.
    if (kind != 0 && kind != area_kind::corridor) numbers[static_cast<size_t>(i)] = ++n;
  }
  return numbers;
}

// At cell size 20 this gives 11; at cell size 4, 3 is raised to 4.
int flavour_wall_thickness(int cell_size) { return clamp_low_first(cell_size / 2 + 1, 4, cell_size); }
// At cell size 20 this gives 5; at cell size 4 it gives 2.
int line_wall_thickness(int cell_size) { return clamp_low_first(cell_size / 4, 2, cell_size); }
// A height of 896 gives 14, which is raised to 16; 1920 and above give 32.
int area_number_font_height(int target_height) { return clamp_low_first(target_height / 60, 16, 32); }
// At cell size 22, 11 is capped to 6; at cell size 4, 2 is raised to 3.
int step_marker_pen_width(int cell_size) { return clamp_low_first(cell_size / 2, 3, 6); }

void draw_map_picture(Picture& target) {
  const MapOptions& options = map_options;
  const int style = options.style;
  if (map_size == 0) {
    target.fill(background_colors[style]);
    return;
  }
  prepare_overlay(options);
  stretch_draw(target, 0, 0, target.width(), target.height(), overlay_picture);
  // The cell size is width div map size, for example 880 / 40 = 22, with the map at the top-left
  // corner. map_side is the target height, which sizes the area numbers.
  const Drawing drawing{options, MapFrame{target.width() / map_size, 0, 0, target.height()}};
  draw_overlays(target, drawing, options.furniture ? FurnitureMarks::all : FurnitureMarks::none);
  // Grain comes after all overlays, so it covers the symbols and numbers too. The step marker is
  // drawn after it, and grain is off in step mode anyway.
  if (style != style_kavrel && options.grain && !step_mode_active) grain_picture(target);
  if (step_mode_active && on_map(dungeon.current_x, dungeon.current_y, 0)) draw_step_marker(target, drawing);
}

void draw_map_section(Picture& target, const MapOptions& options, const MapFrame& frame) {
  if (map_size == 0) {
    target.fill(background_colors[options.style]);
    return;
  }
  prepare_overlay(options);
  const int side = map_size * frame.cell_size;
  // Stretches the raster into exactly map size × cell size pixels at the frame's corner.
  stretch_draw(target, frame.left, frame.top, frame.left + side, frame.top + side, overlay_picture);
  // Stairs are still marked when the furniture option is off.
  draw_overlays(target, Drawing{options, frame}, options.furniture ? FurnitureMarks::all : FurnitureMarks::stairs);
}
