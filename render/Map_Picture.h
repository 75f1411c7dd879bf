// The second rendering stage: the finished map picture.
#pragma once

#include <vector>

#include "Map_View.h"
#include "Picture.h"

// Composes the map on target (square, W x H): the raster picture (which must
// be current) with the step-mode marks, enlarged by pixel replication, then
// grid, flavour walls, line walls, furniture symbols, area numbers, grain
// and the step marker, each as map_options and step_mode_active ask, in
// that order. A player's map (map_options.player_map) shows hidden secret
// doors as the wall they stand in and no area numbers. The cell size
// is W div map size. With map size 0 the target becomes the style's plain
// background. Leaves the target's pen at width 1 and its brush solid.
void draw_map_picture(Picture& target);

// Where the map lies on a picture: cell (x, y) covers the cell_size square
// from (left + (x - 1) * cell_size, top + (y - 1) * cell_size); map_side is
// the height of the whole map's picture, which sizes the area numbers.
struct MapFrame {
  int cell_size = 1;
  int left = 0;
  int top = 0;
  int map_side = 0;
};

// Draws the part of the map that frame puts on target, with options instead
// of map_options: the raster (which must be current) enlarged, grid, wall
// bands, the symbols of the stairs (every furniture symbol with
// options.furniture) and area numbers as the options ask; no grain, so it
// draws no random numbers. A scene's picture is drawn this way, cropped to
// the cells the level uses.
void draw_map_section(Picture& target, const MapOptions& options, const MapFrame& frame);

// The thickness of the flavour and line wall bands at a cell size.
int flavour_wall_thickness(int cell_size);
int line_wall_thickness(int cell_size);
// The area-number font height for a target height, and the marker pen width.
int area_number_font_height(int target_height);
int step_marker_pen_width(int cell_size);

// The number the picture writes on each area, by area number (element 0
// and the slots past the table's end unused): the areas other than
// corridors count 1, 2, ... in table order; corridors and unused slots get 0.
// Keys and exports that name areas as the picture does use these.
std::vector<int> area_picture_numbers();
