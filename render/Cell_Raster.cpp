/*
 * Builds raster_picture with one pixel per map cell, so cell (x, y) becomes pixel (x - 1, y - 1).
 * Cells in no area keep the style's background. Doors get fixed door colours. Every other cell
 * gets either its Kavrel block colour or a tabletop wall or floor colour, which may be grained.
 * Grain is off in step mode, so no random numbers are drawn then.
 */
#include "Cell_Raster.h"

#include "GAME_Dice.h"
#include "GAME_Map.h"
#include "Map_Colors.h"
#include "Map_View.h"

namespace {

// With two draws the step is the difference of two random draws, so it can be negative. Otherwise
// it is a single draw. Without grain no random number is drawn at all.
Color grained(const GrainedColor& base, bool grain) {
  if (!grain) return base.color;
  int step;
  if (base.draws == 2) {
    const int a = random_int(base.spread);
    const int b = random_int(base.spread);
    step = a - b;
  } else {
    step = random_int(base.spread);
  }
  return grain_color(base.color, step);
}

// The tabletop colour of a cell inside an area; false leaves the background.
bool tabletop_cell_color(int style, int block, bool grain, Color& color) {
  const TabletopColors& colors = tabletop_colors[style];
  // Blocks up to 50 are walls, 51 to 64 are natural floor, and anything above is built floor. For
  // example, block 60 gives the natural floor colour.
  if (block <= 50) {
    if (!map_options.block_walls) return false;
    color = grained(colors.wall, grain);
  } else if (block <= 64) {
    color = grained(colors.natural_floor, grain);
  } else {
    color = grained(colors.built_floor, grain);
  }
  return true;
}

}  // namespace

void draw_cell_raster() {
  if (map_size == 0) return;
  const int style = map_options.style;
  const bool grain = map_options.grain && !step_mode_active;
  raster_picture.set_size(map_size, map_size);
  raster_picture.fill(background_colors[style]);

  for (int x = 1; x <= map_size; ++x) {
    for (int y = 1; y <= map_size; ++y) {
      MapCell& cell = map_cells(x, y);
      if (cell.area_index == 0) continue;
      Color color;
      switch (cell.furniture) {
        case furniture::door:
        case furniture::door_locked:
          color = door_color;
          break;
        case furniture::door_cell:
          color = cell_door_color;
          break;
        case furniture::door_secret:
          // The cell's block is overwritten with dominant_floor_block(x, y) before the cell is
          // coloured, so drawing also changes the map here.
          write_block(x, y, dominant_floor_block(x, y));
          color = secret_door_color;
          break;
        default:
          if (style == style_kavrel)
            color = kavrel_block_colors[cell.block];
          else if (!tabletop_cell_color(style, cell.block, grain, color))
            continue;
      }
      raster_picture.set_pixel(x - 1, y - 1, color);
    }
  }
}
