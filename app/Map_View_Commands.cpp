/*
 * Starts the window and keeps its map view in step with the window size, style and options. Every
 * drawing path first sizes the display picture with fit_display_picture, so that each cell covers
 * a whole number of device pixels. It then draws either the map, the splash or a status text.
 * state.status holds the status text on show, and a resize uses it to show that text again. The
 * restart path reloads the engine after a fatal report, resets the map and tags, and shows the
 * restarted text.
 */
#include "Map_View_Commands.h"

#include <algorithm>
#include <cmath>

#include "Cell_Raster.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generation_Commands.h"
#include "Map_Picture.h"
#include "Presets.h"
#include "Settings_Panel.h"
#include "Status_Text.h"

const char* const restarted_text = "GENERATOR RESTARTED\r\n \r\nPLEASE GENERATE\r\nA NEW DUNGEON";
const char* const restarted_label = "The generator started again after an error (see Error-log.txt).";

std::string fatal_report_for_window(const std::string& engine_text) {
  static const std::string closing = "Shutting down!";
  // A report that does not end with the closing phrase is passed through unchanged.
  if (!engine_text.ends_with(closing)) return engine_text;
  return engine_text.substr(0, engine_text.size() - closing.size()) +
         "The generator starts again; the report is kept in Error-log.txt.";
}

namespace {
// Copies of level records 1..12 and of level 3's dungeon settings as loaded.
void save_loaded_levels(WindowState& state) {
  state.saved_levels.clear();
  // At most 12 levels are saved, and fewer if the table is shorter.
  for (int level = 1; level <= std::min(12, level_table.highest()); ++level)
    state.saved_levels.push_back(level_table[level]);
  state.saved_dungeon = level_table[3].dungeon;
}
}  // namespace

bool start_window(WindowState& state) {
  // If the start fails, nothing is saved and the panel is not touched.
  if (!start_generator()) return false;
  save_loaded_levels(state);
  show_settings_panel(state);
  fill_presets_list(state);
  // The panel stays disabled until a later step enables it.
  enable_settings_panel(state, false);
  return true;
}

bool restart_after_fatal_report(WindowState& state) {
  // Does nothing unless a fatal report set shutting_down.
  if (!shutting_down) return false;
  if (!start_generator()) return false;
  save_loaded_levels(state);
  // The panel keeps what the user set; custom settings build without forced
  // areas as they did before.
  if (state.use_custom_settings)
    for (int level = 1; level <= level_table.highest(); ++level) level_table[level].dungeon.force_area.fill(0);
  else
    show_settings_panel(state);
  // Zero means there is no map, so redraw and restyle will fall back to the splash.
  map_size = 0;
  step_mode_active = false;
  state.mass_tag = 0;
  state.generate_tag = 0;
  state.map_level = 0;
  state.map_label = restarted_label;
  restore_busy_set(state);
  show_status(state, restarted_text);
  return true;
}

int display_side_for(int view_side, double device_pixel_ratio, int cells) {
  // For example, a view side of 512 at a ratio of 1.5 gives 768 device pixels. With 100 cells, 768
  // / 100 = 7 pixels per cell, so the side is 700.
  const int device_side = static_cast<int>(std::lround(view_side * device_pixel_ratio));
  if (cells <= 0) return device_side;
  return device_side / cells * cells;
}

namespace {
// The display picture at the size the map view shows it in device pixels:
// a whole number of device pixels per cell of the current map (or of a
// 128-cell map while there is none).
void fit_display_picture(const WindowState& state) {
  const int side = display_side_for(state.map_view_side, state.device_pixel_ratio, map_size != 0 ? map_size : 128);
  // The picture is resized only when its size has changed, so repeated draws at one size keep the
  // same picture.
  if (display_picture.width() != side || display_picture.height() != side) display_picture.set_size(side, side);
}

// The splash on the style's background, as at start-up.
void show_splash(WindowState& state) {
  // The options are copied to the engine global before drawing, because draw_map_picture reads
  // them from there.
  map_options = state.options;
  fit_display_picture(state);
  draw_map_picture(display_picture);
  show_status(state, splash_text());
}
}  // namespace

int resize_map_view(WindowState& state, int client_width, int client_height) {
  // For example, an 800×600 client area with a left of 10 and a top of 8 gives 782 pixels of room
  // to the right and 584 below. These round down to 768 and 512, so the side is 512. A negative
  // room becomes 0.
  const int room_right = client_width - state.paint_box_left - state.paint_box_top;
  const int room_below = client_height - 2 * state.paint_box_top;
  const int side = std::max(0, std::min(room_right / 128 * 128, room_below / 128 * 128));
  state.map_view_side = side;
  if (map_size != 0)
    draw_map_view(state, true);
  else if (state.status.empty() || state.status == splash_text())
    show_splash(state);
  else
    show_status(state, state.status);
  return side;
}

void draw_map_view(WindowState& state, bool new_raster) {
  map_options = state.options;
  fit_display_picture(state);
  // The raster is rebuilt only for a new style. Option changes redraw from the existing raster.
  if (new_raster) draw_cell_raster();
  draw_map_picture(display_picture);
  // Cleared so that a later resize draws the map instead of an old status text.
  state.status.clear();
  repaint_display();
}

void restyle_map(WindowState& state) {
  if (map_size == 0) return show_splash(state);
  draw_map_view(state, true);
}

void redraw_map(WindowState& state) {
  if (map_size == 0) return show_splash(state);
  draw_map_view(state, false);
}

void show_status(WindowState& state, const std::string& text) {
  state.status = text;
  // Sized before drawing, so text drawn after a resize or a new map fills the current view.
  fit_display_picture(state);
  draw_status_text(true, text);
}
