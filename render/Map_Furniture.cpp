#include "Map_Furniture.h"

#include <cstdlib>

#include "Canvas.h"
#include "GAME_File.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Map_View.h"

namespace {

// Dark ink on the light tabletop floors, light ink on the dark Kavrel floors.
constexpr Color dark_ink{34, 34, 34}, light_ink{235, 235, 235};
constexpr Color flame{255, 170, 0}, crystal_blue{90, 200, 255}, wood{150, 95, 40}, stone{150, 150, 150},
    magic{200, 60, 220};

// The square a symbol fills inside its cell, a sixth of the cell (at least
// one pixel from 3 pixels up) from its sides.
struct Box {
  int left, top, size;
  int right() const { return left + size; }
  int bottom() const { return top + size; }
};

// Three steps, their bars as long as the box, two thirds and one third:
// the long bar on top for stairs down, at the bottom for stairs up.
void draw_stairs(Picture& target, Box box, Color ink, bool down) {
  target.brush = Brush{ink, false};
  const int bar = (box.size + 2) / 4;
  for (int k = 0; k < 3; ++k) {
    const int top = box.top + k * (box.size - bar) / 2;
    const int length = box.size * ((down ? 3 - k : k + 1)) / 3;
    fill_rect(target, box.left, top, box.left + (length > 0 ? length : 1), top + bar);
  }
}

// Below this size an outline would leave a one-pixel dot of the fill, so
// small discs and chests are filled whole.
constexpr int smallest_outlined = 5;

void draw_disc(Picture& target, Box box, Color fill, Color outline) {
  target.brush = Brush{fill, false};
  target.pen = Pen{box.size >= smallest_outlined ? outline : fill, 1};
  draw_ellipse(target, box.left, box.top, box.right(), box.bottom());
}

// A diamond of the box's size, filled row by row.
void fill_diamond(Picture& target, int left, int top, int size, Color fill) {
  target.brush = Brush{fill, false};
  const int half = size / 2;
  for (int row = 0; row < size; ++row) {
    const int reach = half - std::abs(row - half);
    fill_rect(target, left + half - reach, top + row, left + half + reach + 1, top + row + 1);
  }
}

// A diamond in the fill colour with a one-pixel outline.
void draw_diamond(Picture& target, Box box, Color fill, Color outline) {
  const int size = box.size % 2 == 1 ? box.size : box.size - 1;  // odd, so it has a middle row
  fill_diamond(target, box.left, box.top, size, outline);
  if (size >= 3) fill_diamond(target, box.left + 1, box.top + 1, size - 2, fill);
}

void draw_chest(Picture& target, Box box, Color fill, Color outline) {
  const int inset = box.size / 6;
  target.brush = Brush{box.size >= smallest_outlined ? outline : fill, false};
  fill_rect(target, box.left, box.top + inset, box.right(), box.bottom() - inset);
  target.brush = Brush{fill, false};
  fill_rect(target, box.left + 1, box.top + inset + 1, box.right() - 1, box.bottom() - inset - 1);
}

void draw_ring(Picture& target, Box box, Color ring, Color centre) {
  target.brush.clear = true;
  target.pen = Pen{ring, box.size >= 8 ? 2 : 1};
  draw_ellipse(target, box.left, box.top, box.right(), box.bottom());
  target.brush = Brush{centre, false};
  const int c = box.size / 2;
  fill_rect(target, box.left + c, box.top + c, box.left + c + 1 + box.size / 8, box.top + c + 1 + box.size / 8);
}

void draw_symbol(Picture& target, FurnitureSymbol symbol, Box box, Color ink) {
  switch (symbol) {
    case FurnitureSymbol::stairs_down: draw_stairs(target, box, ink, true); break;
    case FurnitureSymbol::stairs_up: draw_stairs(target, box, ink, false); break;
    case FurnitureSymbol::teleporter: draw_ring(target, box, magic, ink); break;
    case FurnitureSymbol::light: draw_disc(target, box, flame, ink); break;
    case FurnitureSymbol::crystal: draw_diamond(target, box, crystal_blue, ink); break;
    case FurnitureSymbol::container: draw_chest(target, box, wood, ink); break;
    case FurnitureSymbol::statue: draw_diamond(target, box, stone, ink); break;
    case FurnitureSymbol::pillar: draw_disc(target, box, ink, ink); break;
    case FurnitureSymbol::broken_pillar:
      target.brush.clear = true;
      target.pen = Pen{ink, box.size >= 8 ? 2 : 1};
      draw_ellipse(target, box.left, box.top, box.right(), box.bottom());
      break;
    case FurnitureSymbol::none: break;
  }
}

}  // namespace

FurnitureSymbol furniture_symbol(int f) {
  if (f == furniture::stairs_down) return FurnitureSymbol::stairs_down;
  if (f == furniture::stairs_up) return FurnitureSymbol::stairs_up;
  if (f == furniture::teleporter) return FurnitureSymbol::teleporter;
  if (f >= 4 && f <= 7) return FurnitureSymbol::light;
  if (f == 61) return FurnitureSymbol::crystal;  // crystal formation, a light too
  if (f >= 12 && f <= 31) return FurnitureSymbol::container;
  if (f >= 32 && f <= 36) return FurnitureSymbol::statue;
  if (f == 45) return FurnitureSymbol::pillar;
  if (f == 46) return FurnitureSymbol::broken_pillar;
  return FurnitureSymbol::none;
}

std::vector<Point> stairs_up_cells() {
  std::vector<Point> cells;
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    if (portal.portal_level == current_level.level_index && portal.placement.stuff_id == furniture::stairs_up &&
        on_map(portal.portal_x, portal.portal_y, 0))
      cells.push_back({portal.portal_x, portal.portal_y});
  }
  return cells;
}

void draw_furniture_symbols(Picture& target, int style, const MapFrame& frame, FurnitureMarks marks) {
  const Color ink = style == style_kavrel ? light_ink : dark_ink;
  const int cs = frame.cell_size;
  const int margin = cs >= 6 ? cs / 6 : (cs >= 3 ? 1 : 0);
  auto box = [&frame, cs, margin](int x, int y) {
    return Box{frame.left + (x - 1) * cs + margin, frame.top + (y - 1) * cs + margin, cs - 2 * margin};
  };
  auto is_stairs = [](FurnitureSymbol symbol) {
    return symbol == FurnitureSymbol::stairs_down || symbol == FurnitureSymbol::stairs_up;
  };
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const FurnitureSymbol symbol = furniture_symbol(map_cells(x, y).furniture);
      if (symbol == FurnitureSymbol::none || (marks == FurnitureMarks::stairs && !is_stairs(symbol))) continue;
      draw_symbol(target, symbol, box(x, y), ink);
    }
  for (const Point cell : stairs_up_cells())
    if (map_cells(cell.x, cell.y).furniture == 0) draw_symbol(target, FurnitureSymbol::stairs_up, box(cell.x, cell.y), ink);
  target.pen.width = 1;
  target.brush.clear = false;
}
