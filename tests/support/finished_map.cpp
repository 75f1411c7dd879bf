/*
 * Checks the generator's global state after a build and returns the first problem found as text,
 * empty when there is none. finished_map_problem walks every cell of the 1-based map_size square,
 * then compares the areas table with dungeon.area_counter, the mark lists and the error log;
 * finished_level_problem runs it first and then adds portal placement and the explorable and
 * isolated counts. A problem tied to a cell carries a 7 by 7 text snapshot centred on it.
 */
#include "finished_map.h"

#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"
#include "map_text.h"

namespace {
// Counts walls in directions 1 to 4 of direction_step around the cell.
int orthogonal_walls(int x, int y) {
  int walls = 0;
  for (int d = 1; d <= 4; ++d)
    if (is_wall(x + direction_step[d].dx, y + direction_step[d].dy, 0)) ++walls;
  return walls;
}

std::string at(int x, int y) {
  return " at (" + std::to_string(x) + "," + std::to_string(y) + ")\n" +
         map_text(x - 3, y - 3, x + 3, y + 3);
}

// Doors and secret doors, torches (lights hung on walls) and the wall
// fittings templates draw into their walls: the disappearing wall,
// paintings and tapestries.
bool stands_on_wall(int furniture) {
  return furniture == 4 || (furniture >= furniture::door && furniture <= furniture::door_secret) ||
         furniture == 37 || furniture == 50 || furniture == 51;
}

bool is_floor_like(const MapCell& cell) {
  // A block above 50 is floor; secret doors and furniture 37 count as floor-like even where their
  // block is a wall.
  return cell.block > 50 || cell.furniture == furniture::door_secret || cell.furniture == 37;
}

// The portals of the current level: placed, on a floor cell of an area.
std::string portal_problem() {
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& p = portals[i];
    // Portals of other levels are skipped, so only the current level is checked.
    if (p.portal_level != current_level.level_index) continue;
    const std::string which = "portal " + std::to_string(i);
    // Map cells start at 1, so (0, 0) marks a portal that was never placed.
    if (p.portal_x == 0 && p.portal_y == 0) return which + " not placed";
    const MapCell& cell = map_cells(p.portal_x, p.portal_y);
    if (!is_floor(p.portal_x, p.portal_y, 0) || !is_area(cell.area_index))
      return which + " not on a floor cell of an area" + at(p.portal_x, p.portal_y);
    if (p.placement.stuff_id == furniture::stairs_down && cell.furniture != furniture::stairs_down)
      return which + ": stairs down without their furniture" + at(p.portal_x, p.portal_y);
  }
  return "";
}

// explorable_count and the isolated areas as the level creation counts them.
std::string count_problem(int floor_like) {
  if (current_level.explorable_count != floor_like)
    return "explorable_count " + std::to_string(current_level.explorable_count) + ", floor-like cells " +
           std::to_string(floor_like);
  int isolated = 0;
  for (int i = 1; i <= areas.highest(); ++i) {
    const bool without_exit = areas[i].exit_cells == 0;
    if (without_exit) ++isolated;
    // The flag must be set exactly on the areas without exit cells.
    if ((areas[i].flags[isolated_flag] != 0) != without_exit)
      return "isolated flag of area " + std::to_string(i) + " disagrees with its exits";
  }
  // When every area lacks exits one of them is not counted: three areas without exits expect an
  // isolated_count of 2.
  if (isolated == areas.highest()) --isolated;
  if (current_level.isolated_count != isolated)
    return "isolated_count " + std::to_string(current_level.isolated_count) + ", expected " +
           std::to_string(isolated);
  return "";
}
}  // namespace

std::string finished_map_problem() {
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const MapCell& cell = map_cells(x, y);
      // Blocks of 50 or less are walls; only the furniture stands_on_wall accepts may sit on them.
      // This runs before the rock check, so a rock cell with furniture is reported here.
      if (cell.block <= 50 && cell.furniture != 0 && !stands_on_wall(cell.furniture))
        return std::string("furniture ") + furniture_ids[cell.furniture] + " on a wall" + at(x, y);
      if (cell.block == 0) return "rock left" + at(x, y);
      // area_index values above areas.highest() have no slot in the table.
      if (cell.area_index > areas.highest()) return "cell of an unregistered area" + at(x, y);
      if (cell.furniture >= furniture::door && cell.furniture <= furniture::door_secret &&
          orthogonal_walls(x, y) < 2)
        return "door without two walls" + at(x, y);
      // A nonzero secret difficulty must come with a secret door and a secret door with a nonzero
      // difficulty.
      if ((cell.secret_difficulty != 0) != (cell.furniture == furniture::door_secret))
        return "secret difficulty without secret door" + at(x, y);
    }
  // Slot 0 counts too: an area_counter of 12 needs a highest index of 11.
  if (areas.highest() != dungeon.area_counter - 1)
    return "areas table holds " + std::to_string(areas.highest() + 1) + " entries, area_counter " +
           std::to_string(dungeon.area_counter);
  if (mark_count() != 0 || failed_mark_count() != 0) return "marks left";
  if (dungeon.marks_closed != 0) return "marks still closed";
  if (!error_log.empty()) return "error reported: " + error_log.front();
  return "";
}

std::string finished_level_problem() {
  if (std::string problem = finished_map_problem(); !problem.empty()) return problem;
  if (std::string problem = portal_problem(); !problem.empty()) return problem;
  int floor_like = 0;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y)
      if (map_cells(x, y).area_index != 0 && is_floor_like(map_cells(x, y))) ++floor_like;
  return count_problem(floor_like);
}
