#include "Uvtt_Walls.h"

#include <cstdint>

#include "GAME_Map.h"

bool is_open_cell(int x, int y, bool secret_doors_open) {
  if (!on_map(x, y, 0)) return false;
  const MapCell& cell = map_cells(x, y);
  if (cell.furniture == furniture::door_secret) return secret_doors_open;
  return cell.block > 50 || is_door_kind(cell.furniture);
}

namespace {

// Headings 0 east, 1 south, 2 west, 3 north; turning left is heading + 3.
constexpr int step_x[4] = {1, 0, -1, 0};
constexpr int step_y[4] = {0, 1, 0, -1};

// The directed border edges, one bit per heading at each corner they start from.
class BorderEdges {
 public:
  explicit BorderEdges(int size) : size_(size), bits_(static_cast<size_t>((size + 1) * (size + 1)), 0) {}
  bool has(GridCorner c, int heading) const { return (bits_[index(c)] >> heading & 1) != 0; }
  void add(GridCorner c, int heading) { bits_[index(c)] |= static_cast<uint8_t>(1 << heading); }
  void remove(GridCorner c, int heading) { bits_[index(c)] &= static_cast<uint8_t>(~(1 << heading)); }

 private:
  size_t index(GridCorner c) const { return static_cast<size_t>(c.y * (size_ + 1) + c.x); }
  int size_;
  std::vector<uint8_t> bits_;
};

// Each border gets the heading that keeps its open cell on the left.
BorderEdges find_border_edges(bool secret_doors_open) {
  BorderEdges edges(map_size);
  for (int j = 0; j <= map_size; ++j)
    for (int x = 1; x <= map_size; ++x) {  // between cells (x, j) and (x, j + 1)
      const bool above = is_open_cell(x, j, secret_doors_open), below = is_open_cell(x, j + 1, secret_doors_open);
      if (above && !below) edges.add({x - 1, j}, 0);
      if (below && !above) edges.add({x, j}, 2);
    }
  for (int i = 0; i <= map_size; ++i)
    for (int y = 1; y <= map_size; ++y) {  // between cells (i, y) and (i + 1, y)
      const bool left = is_open_cell(i, y, secret_doors_open), right = is_open_cell(i + 1, y, secret_doors_open);
      if (left && !right) edges.add({i, y}, 3);
      if (right && !left) edges.add({i, y - 1}, 1);
    }
  return edges;
}

GridCorner step(GridCorner c, int heading) { return {c.x + step_x[heading], c.y + step_y[heading]}; }

// Walks one loop from the edge (start, heading), taking and removing its
// edges; at a corner with two ways on it turns left first, so it hugs its
// own open cells. Returns the corners where the loop turns, closed.
WallLine walk_loop(BorderEdges& edges, GridCorner start, int start_heading) {
  std::vector<GridCorner> corners;
  std::vector<int> headings;
  GridCorner at = start;
  int heading = start_heading;
  do {
    corners.push_back(at);
    headings.push_back(heading);
    if (!(at == start && heading == start_heading)) edges.remove(at, heading);
    at = step(at, heading);
    for (const int turn : {3, 0, 1}) {
      const int next = (heading + turn) % 4;
      if (edges.has(at, next)) {
        heading = next;
        break;
      }
    }
  } while (!(at == start && heading == start_heading));
  edges.remove(start, start_heading);

  const size_t n = corners.size();
  size_t first = 0;
  while (headings[first] == headings[(first + n - 1) % n]) ++first;
  WallLine line;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (first + k) % n;
    if (headings[i] != headings[(i + n - 1) % n]) line.push_back(corners[i]);
  }
  line.push_back(line.front());
  return line;
}

}  // namespace

std::vector<WallLine> trace_wall_lines(bool secret_doors_open) {
  BorderEdges edges = find_border_edges(secret_doors_open);
  std::vector<WallLine> lines;
  for (int y = 0; y <= map_size; ++y)
    for (int x = 0; x <= map_size; ++x)
      for (int heading = 0; heading < 4; ++heading)
        while (edges.has({x, y}, heading)) lines.push_back(walk_loop(edges, {x, y}, heading));
  return lines;
}

int wall_segment_count(const std::vector<WallLine>& lines) {
  int count = 0;
  for (const WallLine& line : lines) count += static_cast<int>(line.size()) - 1;
  return count;
}
