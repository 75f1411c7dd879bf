// Shared between the parts of the location finder; not for other units.
#pragma once

#include "GAME_Stuff.h"

// The content of an area, nullptr when it has none (or names no record).
const ContentRecord* content_of_area(int area);

// The rectangle in which find_location_spot searches an area, and its centre.
struct SearchRect {
  int x = 0, y = 0, width = 0, height = 0;
  int centre_x = 0, centre_y = 0;
  int zone = 0;  // the zone a candidate must lie in, 0 = any
};
// In polygon, special and vault areas the rectangle of zone `place` (0 counts
// as 2); elsewhere the inside of the bounding rectangle around the area's centre.
SearchRect search_rect(const AreaRecord& area, int place);
bool is_template_shaped(const AreaRecord& area);

// Lays the special-stuff block of spec (type 8) around the centre of the
// search rectangle of spec.area; counts the cells in spec.placed_count.
void lay_special_stuff(LocationSpec& spec, int depth);
