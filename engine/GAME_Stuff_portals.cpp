// Portals: the stairs and teleporters of the portal table that lie on the
// current level, placed with the location finder, and the questions other
// code asks about them.
#include <algorithm>

#include "GAME_Stuff.h"

namespace {
bool in_range(int value, int low, int high) { return value >= low && value <= high; }

bool lies_on_current_level(const PortalRecord& portal) {
  return portal.portal_level == current_level.level_index;
}
bool is_placed(const PortalRecord& portal) { return portal.portal_x != 0 || portal.portal_y != 0; }
}  // namespace

// Loosens exactly one rule per call: the first rule in this fixed order that can still give way.
// It returns changed when a rule gave way, stop_quietly when give_up is set or when needed content
// must be kept, and nothing_left once every rule is already at its loosest.
PortalRelaxed relax_portal_placement(LocationSpec& s, PortalRelaxation& state) {
  if (s.give_up) return PortalRelaxed::stop_quietly;
  if (s.need_content) {
    if (s.keep_content) return PortalRelaxed::stop_quietly;
    // Dropping the content need also resets area_order to 0, since add_portal drew a random order
    // only because of that need.
    s.need_content = 0;
    s.area_order = 0;
  } else if (s.min_reachable > 10) {
    s.min_reachable = 10;
  } else if (s.min_reachable > 0) {
    s.min_reachable = 0;
  } else if (s.max_size != state.start_max_size) {
    s.max_size = narrow<uint16_t>(state.start_max_size);
  } else if (s.max_exits < state.start_max_exits) {
    s.max_exits = narrow<uint16_t>(state.start_max_exits);
  } else if (s.doors_only_exits) {
    s.doors_only_exits = 0;
  } else if (s.single_touch_only) {
    s.single_touch_only = 0;
  } else if (s.need_kind) {
    s.need_kind = 0;
    // place 2 is the fallback value that free_zone_for_portal also returns, so template areas may
    // still swap it for a free zone.
    s.place = 2;
    s.area_order = 0;
  } else if (s.max_exits == 0) {
    s.max_exits = 200;
  } else if (s.min_size > 64) {
    s.min_size = narrow<uint16_t>(s.min_size - 10);
  } else if (s.no_content) {
    s.no_content = 0;
  } else if (s.no_beings) {
    s.no_beings = 0;
  } else if (s.no_special_stuff) {
    s.no_special_stuff = 0;
  } else if (s.no_portals_near) {
    s.no_portals_near = 0;
  } else if (state.spot_mode_rounds == 0 && s.spot_mode != 2) {
    // Each of the two spot-mode steps runs once: going back from the
    // anywhere mode to the random one would never end.
    s.spot_mode = 2;
    // spot_mode_rounds ends at 1 after the first step and 2 after the second, so neither step runs
    // again. A spec that already starts in mode 2 skips straight to mode 1.
    state.spot_mode_rounds = 1;
  } else if (state.spot_mode_rounds < 2 && s.spot_mode != 1) {
    s.spot_mode = 1;
    state.spot_mode_rounds = 2;
  } else {
    return PortalRelaxed::nothing_left;
  }
  return PortalRelaxed::changed;
}

namespace {
std::string furniture_identifier(int id) {
  // Ids outside 0..furniture_count print as "-" in the error text.
  return in_range(id, 0, furniture_count) ? furniture_ids[id] : "-";
}
}  // namespace

// Places every unplaced portal of the current level, or only those whose portal_id matches when
// portal_id is nonzero. They are placed in index order.
void set_portals(int portal_id, int depth) {
  depth = trace_enter(depth, trace_id::set_portals);
  for (int i = 1; i <= portals.highest(); ++i) {
    if (!lies_on_current_level(portals[i]) || is_placed(portals[i])) continue;
    if (portal_id != 0 && portal_id != portals[i].portal_id) continue;
    LocationSpec result{};
    add_portal(i, portals[i].placement, depth, result);
    // One failed placement, or a shutdown, ends the whole pass and leaves every later portal
    // unplaced.
    if (!on_map(result.result_x, result.result_y, 0) || shutting_down) return;
    PortalRecord& portal = portals[i];
    portal.portal_x = result.result_x;
    portal.portal_y = result.result_y;
    const int type = portal.placement.stuff_id;
    // A cell outside every area has no flags to set; the teleporter steps
    // below still apply to it.
    const int area = map_cells(portal.portal_x, portal.portal_y).area_index;
    auto flag_area = [area](int flag) {
      if (is_area(area)) areas[area].flags[flag] = 1;
    };
    if (type == furniture::stairs_down) flag_area(stairs_down_flag);
    if (type == furniture::stairs_up) flag_area(stairs_up_flag);
    if (portal.portal_id == engine_state.arrival_portal && engine_state.arrival_kind == 2) flag_area(arrival_flag);
    if (type != furniture::teleporter) continue;
    // An even-indexed teleporter with portal_flag_b has its furniture removed right after
    // placement. Its record keeps the coordinates, so it still counts as placed.
    if (portal.portal_flag_b && i % 2 == 0) {
      remove_furniture(portal.portal_x, portal.portal_y, true, depth);
      continue;
    }
    if (portal.portal_flag_a == 0) {
      map_cells(portal.portal_x, portal.portal_y).furniture_state = 1;
      const int destination = portal.destination_level;
      // The destination is tested against 1..highest first, so the table lookup cannot throw.
      if (in_range(destination, 1, level_table.highest()) && level_table[destination].recruitables_flag)
        flag_area(leads_to_recruitables_flag);
    }
  }
}

// Tries every fitting area in turn; when none takes the portal, loosens the
// placement by one rule and searches again, in a fixed order, until the
// list is used up and the fatal report follows.
void add_portal(int index, const LocationSpec& spec, int depth, LocationSpec& result) {
  depth = trace_enter(depth, trace_id::add_portal);
  // Works on a copy of spec. result starts as that copy with coordinates 0,0, so any early return
  // reports no place.
  LocationSpec s = spec;
  result = s;
  result.result_x = 0;
  result.result_y = 0;
  // Records the caller's exit and size caps before the tightening below, so relaxation restores
  // those values and not the tightened ones.
  PortalRelaxation state{s.max_exits, s.max_size, 0};
  s.area_order = 0;
  // Areas are visited in order 1 or 2 with even odds.
  if (s.need_kind || s.need_content) s.area_order = random_percent() < 50 ? 1 : 2;
  // On maps whose areas table reaches index 30, portals avoid busy areas. Up stairs also avoid
  // beings, and the arrival stairs get the strictest spot of all.
  if (!s.need_kind && !s.need_content && areas.highest() >= 30) {
    s.no_content = 1;
    s.no_portals_near = 1;
    s.min_size = 42;
    if (s.stuff_id == furniture::stairs_up) {
      s.no_beings = 1;
      if (index == engine_state.arrival_portal) {
        s.doors_only_exits = 1;
        s.single_touch_only = 1;
        s.max_exits = 2;
        s.max_size = 80;
        s.min_reachable = 15;
      }
    }
    s.no_special_stuff = 1;
  }
  // With a single area, no minimum number of exits is required.
  if (areas.highest() == 1) s.min_exits = 0;
  auto zone_place = [&s] { return s.place == 1 || in_range(s.place, 3, 22); };
  // A zone place (1 or 3..22) selects spot mode 3.
  if (zone_place()) s.spot_mode = 3;

  while (true) {
    // Each pass starts from a fresh tried-areas list, so areas refused under stricter rules are
    // offered again.
    clear_tried_areas();
    LocationSpec found{};
    find_location(s, depth, found);
    while (found.area != 0) {
      const int area = found.area;
      // place is tested anew for every area: a template area tried before
      // may have turned it from 2 into one of its free zones (below).
      if (portals[index].linked_flag && s.need_content && zone_place()) {
        const ZoneRect& zone = areas[area].zones[s.place];
        if (is_linked_portal_at(zone.x, zone.y)) {
          result.result_x = zone.x;
          result.result_y = zone.y;
          return;
        }
      }
      if (areas[area].template_index > 0 && s.place == 2)
        s.place = narrow<uint8_t>(free_zone_for_portal(area, s.stuff_id));
      add_stuff(s, area, depth, result);
      // On success the splash of the portal's cell is cleared.
      if (on_map(result.result_x, result.result_y, 0)) {
        MapCell& cell = map_cells(result.result_x, result.result_y);
        cell.splash = 0;
        cell.splash_variant = 0;
        return;
      }
      if (shutting_down) return;
      find_location(s, depth, found);
    }
    switch (relax_portal_placement(s, state)) {
      case PortalRelaxed::changed:
        break;
      case PortalRelaxed::stop_quietly:
        result.result_x = 0;
        result.result_y = 0;
        return;
      case PortalRelaxed::nothing_left:
        // The error is reported as fatal. The coordinates are still zeroed in case report_error
        // returns.
        report_error(depth,
                     format_text("Could not add portal %d! (level-index: %d, portal-type: %s) The map has no "
                                 "free place left for it: let the dungeon grow further or make another map.",
                                 index,
                                 current_level.level_index, furniture_identifier(s.stuff_id).c_str()),
                     true);
        result.result_x = 0;
        result.result_y = 0;
        return;
    }
  }
}

// Game play keeps the level a linked portal must lead to; this system has
// no such level, so a linked portal answers like any other.
void get_portal(int x, int y, int depth, PortalRecord& out) {
  depth = trace_enter(depth, trace_id::get_portal);
  // out stays blank when no placed portal of this level sits at (x, y). Otherwise it is the
  // lowest-indexed match.
  out = PortalRecord{};
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    if (lies_on_current_level(portal) && portal.portal_x == x && portal.portal_y == y && is_placed(portal)) {
      out = portal;
      return;
    }
  }
}

bool is_linked_portal_at(int x, int y) {
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    if (lies_on_current_level(portal) && portal.linked_flag && is_placed(portal) && portal.portal_x == x &&
        portal.portal_y == y)
      return true;
  }
  return false;
}

bool area_has_portal(int area) {
  for (int i = 1; i <= portals.highest(); ++i) {
    const PortalRecord& portal = portals[i];
    // on_map is checked first so map_cells is never given coordinates outside the grid.
    if (lies_on_current_level(portal) && is_placed(portal) && on_map(portal.portal_x, portal.portal_y, 0) &&
        map_cells(portal.portal_x, portal.portal_y).area_index == area)
      return true;
  }
  return false;
}

bool stairs_near(int x, int y, int radius) {
  // The square is clipped to 1..map_size: radius 2 around (1, 1) scans columns and rows 1..3.
  // Every furniture id from stairs_down through teleporter counts as stairs.
  for (int cx = std::max(1, x - radius); cx <= std::min(map_size, x + radius); ++cx)
    for (int cy = std::max(1, y - radius); cy <= std::min(map_size, y + radius); ++cy)
      if (in_range(get_furniture(cx, cy, 0), furniture::stairs_down, furniture::teleporter)) return true;
  return false;
}

int free_zone_for_portal(int area, int being) {
  // Non-areas and areas without a template always get place 2.
  if (!is_area(area) || areas[area].template_index == 0) return 2;
  for (int zone = 3; zone <= 22; ++zone) {
    const ZoneRect& rect = areas[area].zones[zone];
    // Picks the first zone in 3..22 that has a nonzero x and whose corner cell is free floor for
    // the given being. If none qualifies, the result is 2.
    if (rect.x != 0 && is_free_floor(rect.x, rect.y, 1, 1, 1, being, 0)) return zone;
  }
  return 2;
}
