// The walls of the map as tabletop programs want them: the borders between
// the cells that sight passes and the rest, traced into as few polylines as
// possible.
#pragma once

#include <vector>

// A cell corner in grid units: (x, y) is the south-east corner of cell
// (x, y), so cell (x, y) spans x - 1..x by y - 1..y, exactly as the map
// picture lays the cells out. Both run 0..map_size.
struct GridCorner {
  int x = 0;
  int y = 0;
  bool operator==(const GridCorner&) const = default;
};
using WallLine = std::vector<GridCorner>;

// True when sight passes the cell: it is on the map and a floor or a door
// (plain, locked or cell door, open or closed). A secret door is open only
// when secret_doors_open; otherwise it is wall, as its picture shows.
bool is_open_cell(int x, int y, bool secret_doors_open);

// Every unit border between an open cell and a closed one (cells off the
// map are closed) lies on exactly one returned line. Each line is a closed
// loop: it starts and ends at the same corner, and it holds only the
// corners where it turns, so a straight wall is one segment however long.
// Walked in order, a line has open cells on its left (y grows southward).
// Open regions that touch only at a corner get separate loops.
std::vector<WallLine> trace_wall_lines(bool secret_doors_open);

// The number of segments of the lines (points minus one for each).
int wall_segment_count(const std::vector<WallLine>& lines);
