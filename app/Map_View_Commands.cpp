#include "Map_View_Commands.h"

#include <algorithm>

#include "Cell_Raster.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generation_Commands.h"
#include "Map_Picture.h"
#include "Presets.h"
#include "Settings_Panel.h"
#include "Status_Text.h"

bool start_window(WindowState& state) {
  if (!start_generator()) return false;
  state.saved_levels.clear();
  for (int level = 1; level <= std::min(12, level_table.highest()); ++level)
    state.saved_levels.push_back(level_table[level]);
  state.saved_dungeon = level_table[3].dungeon;
  show_settings_panel(state);
  fill_presets_list(state);
  enable_settings_panel(state, false);
  return true;
}

int resize_map_view(WindowState& state, int client_width, int client_height) {
  const int room_right = client_width - state.paint_box_left - state.paint_box_top;
  const int room_below = client_height - 2 * state.paint_box_top;
  const int side = std::max(0, std::min(room_right / 128 * 128, room_below / 128 * 128));
  state.map_view_side = side;
  display_picture.set_size(side, side);
  if (map_size != 0) {
    draw_map_view(state, true);
  } else {
    map_options = state.options;
    draw_map_picture(display_picture);
    show_status(state, splash_text());
  }
  return side;
}

void draw_map_view(WindowState& state, bool new_raster) {
  map_options = state.options;
  if (new_raster) draw_cell_raster();
  draw_map_picture(display_picture);
  state.status.clear();
  repaint_display();
}

void restyle_map(WindowState& state) { draw_map_view(state, true); }

void redraw_map(WindowState& state) { draw_map_view(state, false); }

void show_status(WindowState& state, const std::string& text) {
  state.status = text;
  draw_status_text(true, text);
}
