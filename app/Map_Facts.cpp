/*
 * Gathers the current level's areas, doors, furniture and portals into the plain records that
 * Map_Facts.h declares. map_facts first saves the engine's areas table, then recomputes door
 * states so that neighbour passages are current. It reads the areas, scans every map cell row by
 * row for doors and furniture, and takes the portals placed on this level. At the end it restores
 * the saved areas table. Small helpers turn single table rows or cells into records, and
 * text_from_data converts the game's Latin-1 strings to UTF-8.
 */
#include "Map_Facts.h"

#include <utility>

#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"
#include "Map_Picture.h"

namespace {

AreaFacts area_facts(int number, int picture_number) {
  const AreaRecord& area = areas[number];
  AreaFacts facts;
  facts.number = number;
  facts.label = picture_number;
  facts.kind = area.kind;
  // Template index 0 means there is no template, so the optional stays empty and the JSON shows
  // null.
  if (area.template_index >= 1) facts.template_name = text_from_data(area_templates[area.template_index].name.str());
  facts.x1 = area.x1, facts.y1 = area.y1, facts.x2 = area.x2, facts.y2 = area.y2;
  facts.centre_x = area.centre_x, facts.centre_y = area.centre_y;
  facts.cells = area.cell_count;
  // A content index outside 1..highest leaves content empty instead of reading a row that does not
  // exist.
  if (area.content >= 1 && area.content <= contents.highest())
    facts.content = text_from_data(contents[area.content].content_title.str());
  // The first area grows from the seed mark, which the engine files under
  // that area itself; a tool walking the tree of areas expects no parent.
  facts.parent = area.parent_area == number ? 0 : area.parent_area;
  // Neighbour slots are filled from slot 1 onwards, so the first zero ends the list. Secret
  // neighbours, below, are scanned across all 100 slots with zeros skipped, so gaps there are
  // tolerated.
  for (int slot = 1; slot <= 100 && area.neighbours[slot] != 0; ++slot)
    facts.neighbours.push_back({area.neighbours[slot], area.neighbour_passage[slot], area.neighbour_touch[slot]});
  for (int slot = 1; slot <= 100; ++slot)
    if (area.secret_neighbours[slot] != 0) facts.secret_neighbours.push_back(area.secret_neighbours[slot]);
  // Reports whether the area's arrival flag is set.
  facts.arrival = area.flags[arrival_flag] != 0;
  return facts;
}

// A door or secret door: its kind, state, the axis of the passage it stands
// in and the areas on its two sides: west and east, or north and south;
// 0 and 0 when it stands in no straight passage.
DoorFacts door_facts(int x, int y) {
  // The first and second areas stay 0 unless the cell checks below find a passage axis.
  const MapCell& cell = map_cells(x, y);
  DoorFacts facts{.x = x, .y = y, .kind = door_kind_of(cell.furniture), .open = cell.furniture_state == 1};
  // Secret doors and ordinary doors are recognised by different map checks. Each check returns the
  // axis value that the comparisons below test against.
  facts.axis = cell.furniture == furniture::door_secret ? is_secret_door(x, y, 0) : is_doorway(x, y, true, 0);
  if (facts.axis == door_axis::west_east)
    facts.first_area = map_cells(x - 1, y).area_index, facts.second_area = map_cells(x + 1, y).area_index;
  if (facts.axis == door_axis::north_south)
    facts.first_area = map_cells(x, y - 1).area_index, facts.second_area = map_cells(x, y + 1).area_index;
  facts.lock = cell.lock_level;
  facts.secret_difficulty = cell.secret_difficulty;
  return facts;
}

// The state of a furniture in words, by its group.
const char* furniture_state_name(const MapCell& cell) {
  const int f = cell.furniture;
  const int state = cell.furniture_state;
  if (f == furniture::teleporter) return state == 1 ? "active" : "inactive";
  // Ids 4 to 7, the range that Key_Words lists as lights, report state 1 as "dimmed" and any other
  // state as "lit".
  if (f >= 4 && f <= 7) return state == 1 ? "dimmed" : "lit";
  if (is_door_kind(f)) return state == 1 ? "open" : "closed";
  // A secret door is "hidden" while it still has a difficulty and "found" once that is zero. Its
  // furniture_state plays no part.
  if (f == furniture::door_secret) return cell.secret_difficulty != 0 ? "hidden" : "found";
  // Ids 12 to 19 have three states: 0 is closed, 1 is open and empty, and anything else is open
  // and full.
  if (f >= 12 && f <= 19) return state == 0 ? "closed" : state == 1 ? "open_empty" : "open_full";
  if (f >= 20 && f <= 31) return state == 0 ? "empty" : "full";
  return "-";
}

int portal_kind_of(int furniture_id) {
  switch (furniture_id) {
    case furniture::stairs_down: return portal_kind::stairs_down;
    case furniture::stairs_up: return portal_kind::stairs_up;
    // Any id other than the two stair kinds counts as a teleporter.
    default: return portal_kind::teleporter;
  }
}

// Puts the areas table back when the facts are taken, however it ends.
struct KeepAreas {
  // Copied when the guard is constructed, so it must be declared before anything that changes
  // areas. The destructor moves the copy back, and it also runs when an exception leaves
  // map_facts.
  CheckedTable<AreaRecord> kept = areas;
  ~KeepAreas() { areas = std::move(kept); }
};

}  // namespace

int door_kind_of(int furniture_id) {
  switch (furniture_id) {
    case furniture::door: return door_kind::door;
    case furniture::door_locked: return door_kind::locked;
    case furniture::door_cell: return door_kind::cell;
    // Any other id is treated as a secret door. Callers pass only door ids, which the range check
    // in map_facts ensures.
    default: return door_kind::secret;
  }
}

std::string text_from_data(const std::string& text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Each byte of 0x80 or above becomes two bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then
      // 0x80|0x29 = 0xA9, which is é in UTF-8.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

MapFacts map_facts() {
  // Must come before update_all_door_states, because that call rewrites the neighbour passages in
  // areas. The guard puts them back when map_facts returns.
  const KeepAreas keep;
  update_all_door_states();
  MapFacts facts;
  const std::vector<int> picture_numbers = area_picture_numbers();
  for (int number = 1; number <= areas.highest(); ++number)
    if (areas[number].kind != 0) facts.areas.push_back(area_facts(number, picture_numbers[static_cast<size_t>(number)]));
  for (int y = 1; y <= map_size; ++y)
    for (int x = 1; x <= map_size; ++x) {
      const MapCell& cell = map_cells(x, y);
      const int f = cell.furniture;
      // Doors are also added to the furniture list below, which is why the header says that list
      // includes them.
      if (f >= furniture::door && f <= furniture::door_secret) facts.doors.push_back(door_facts(x, y));
      if (f == 0 || f > furniture_count) continue;
      facts.furniture.push_back({.x = x,
                                 .y = y,
                                 .id = f,
                                 .identifier = furniture_ids[f],
                                 .state = furniture_state_name(cell),
                                 .lock = cell.lock_level,
                                 .hides_being = cell.hidden_being != 0,
                                 .area = cell.area_index});
    }
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    // The portals table covers every level. Only portals belonging to the current level, and lying
    // on the map, are kept.
    if (portal.portal_level != current_level.level_index || !on_map(portal.portal_x, portal.portal_y, 0)) continue;
    facts.portals.push_back({.x = portal.portal_x,
                             .y = portal.portal_y,
                             .kind = portal_kind_of(portal.placement.stuff_id),
                             .destination = portal.destination_level,
                             .area = map_cells(portal.portal_x, portal.portal_y).area_index});
  }
  return facts;
}
