// The window's start-up and the commands that redraw its map view: the
// resize rule, a new style, new map options, and status texts.
#pragma once

#include <string>

#include "Window_State.h"

// The engine start-up of the window (release, start, graphics, the data
// name, the game data and the tile catalogue, tag 13 excluded from every
// level's specials), then the copies of level records 1..12 and of level 3's
// dungeon settings, the panel showing level 3, the preset list filled and
// the panel disabled. False after a failed load: its message has been shown
// and the engine shut down; the window should end.
bool start_window(WindowState& state);

// After a fatal report (the engine is shutting down): the engine starts
// again as at program start, the busy set is usable again, the panel keeps
// the user's values, and the display and the label say what happened.
// False when nothing was shutting down or the game data no longer loads.
bool restart_after_fatal_report(WindowState& state);
extern const char* const restarted_text;
extern const char* const restarted_label;
// A fatal report as the started window shows it: the engine's closing
// "Shutting down!" becomes the news that the generator starts again.
std::string fatal_report_for_window(const std::string& engine_text);

// The resize rule for a client area of the given size: the side of the map
// view is the smaller of the room right of it (less its top margin) and
// below it (less its top margin twice), each cut down to a multiple of 128.
// The display picture takes the size display_side_for gives and shows the
// map again, or the splash (or the status text on show) while there is no
// map. Returns the side in window pixels (also in map_view_side).
int resize_map_view(WindowState& state, int client_width, int client_height);

// The display picture's side in device pixels for a map view of view_side
// window pixels: the largest whole number of device pixels per cell that
// fits, times the cells (the whole device side when cells is 0). The map
// view shows it centred, so grid lines are one device pixel at any scale.
int display_side_for(int view_side, double device_pixel_ratio, int cells);

// A new style, "Block walls" or "Grain": the raster and the map picture are
// drawn again and the map view repainted; before the first map the splash
// is drawn again on the new style's background.
void restyle_map(WindowState& state);
// "Grid", "Area numbers", "Flavour walls" or "Line walls": the map picture is
// drawn again from the current raster and the map view repainted (before
// the first map: the splash again).
void redraw_map(WindowState& state);

// Draws the map on the display with the state's options (the raster first
// when new_raster) and repaints; the status text is gone.
void draw_map_view(WindowState& state, bool new_raster);

// Draws a status text on the cleared display and repaints; remembered in
// state.status.
void show_status(WindowState& state, const std::string& text);
