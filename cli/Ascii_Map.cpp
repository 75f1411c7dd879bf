/*
 * Renders the current map as text, one character per cell and one newline-ended row per map row,
 * then marks stairs up cells taken from the portal table.
 */
#include "Ascii_Map.h"

#include "GAME_Map.h"
#include "Map_Furniture.h"

namespace {
char cell_character(const MapCell& cell) {
  if (cell.area_index == 0) return ' ';
  switch (cell.furniture) {
    // With no furniture, a block value up to 50 draws as wall and any higher one as floor.
    case 0: return cell.block <= 50 ? '#' : '.';
    case furniture::stairs_down: return '>';
    case furniture::stairs_up: return '<';
    case furniture::door:
    case furniture::door_locked:
    case furniture::door_cell: return '+';
    case furniture::door_secret: return 'S';
    default: return '*';
  }
}
}  // namespace

std::string ascii_map_text() {
  std::string text;
  for (int y = 1; y <= map_size; ++y) {
    for (int x = 1; x <= map_size; ++x) text += cell_character(map_cells(x, y));
    text += '\n';
  }
  // Stairs up stand in the portal table, not on the map.
  for (const Point cell : stairs_up_cells()) {
    // Each row holds map_size characters plus a newline, so on a 128-cell map the cell (3, 2) sits
    // at index 1 * 129 + 2 = 131.
    char& c = text[static_cast<size_t>((cell.y - 1) * (map_size + 1) + cell.x - 1)];
    // Only an empty cell inside an area takes the mark, so furniture on the same cell keeps its
    // own character.
    if (map_cells(cell.x, cell.y).furniture == 0 && map_cells(cell.x, cell.y).area_index != 0) c = '<';
  }
  return text;
}
