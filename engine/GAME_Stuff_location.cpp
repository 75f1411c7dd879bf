// The location finder's choice of an area (the area filter and the orders
// of find_location) and add_stuff, which places the copies of a
// specification. The choice of a cell inside the area lives in
// GAME_Stuff_location_spot.cpp, the special-stuff blocks in
// GAME_Stuff_location_blocks.cpp.
#include "GAME_Stuff.h"
#include "GAME_Stuff_location_internal.h"

namespace {
bool is_teleporter_stuff(const LocationSpec& spec) {
  return spec.stuff_type == stuff_type::furniture && spec.stuff_id == furniture::teleporter;
}
bool is_stairs_or_teleporter_stuff(const LocationSpec& spec) {
  return spec.stuff_type == stuff_type::furniture && spec.stuff_id >= furniture::stairs_down &&
         spec.stuff_id <= furniture::teleporter;
}
bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// The zone a specification needs in a template area: place 0 counts as 2.
int needed_zone(int place) { return place == 0 ? 2 : place; }

bool has_zone(const AreaRecord& area, int zone) {
  return in_range(zone, 1, 60) && area.zones[zone].x != 0;
}

// Every zone that the stuff list of a content asks for (places 3..60).
bool has_zones_of_stuff_list(const AreaRecord& area, const ContentRecord& content) {
  for (int i = 1; i <= 150; ++i) {
    const LocationSpec& entry = content.stuff_list[i];
    if (entry.stuff_type == 0) break;
    if (in_range(entry.place, 3, 60) && !has_zone(area, entry.place)) return false;
  }
  return true;
}

// The part of the filter that looks at the area's own numbers (sizes, exits,
// contents, flags) once the kind and template have passed.
bool area_statistics_fit(const LocationSpec& spec, const AreaRecord& area) {
  if (spec.content_ref != 0 && area.content != 0) return false;
  if (spec.need_content != 0 && spec.need_content != area.content) return false;
  if (spec.no_content && area.content != 0) return false;
  if (spec.no_beings && area.being_count != 0) return false;  // 0 here: beings are game play
  if (spec.no_special_stuff && area.flags[special_stuff_flag] != 0) return false;
  if (spec.no_content_stuff && area.flags[content_stuff_flag] != 0) return false;
  if (spec.doors_only_exits && area.open_exit_count != 0) return false;
  if (spec.single_touch_only && area.flags[multi_touch_flag] != 0) return false;
  if (spec.need_passable && area.passable_exit_count <= 0) return false;
  if (area.cell_count < spec.min_size) return false;
  if (spec.max_size != 0 && area.cell_count > spec.max_size) return false;
  if (area.exit_cells < spec.min_exits) return false;
  if (area.exit_cells > spec.max_exits) return false;
  if (area.reachable_areas < spec.min_reachable) return false;
  return true;
}

// Copies spec with the chosen area's number and code.
void choose_area(LocationSpec& out, int number) {
  AreaRecord& area = areas[number];
  area.flags[tried_flag] = 1;
  out.area = narrow<uint16_t>(number);
  out.chosen_code = narrow<uint16_t>(area.template_index > 0 ? 9 + area.template_index : area.kind);
  out.chosen_template = narrow<uint16_t>(area.template_index);
}

// The first untried fitting area walking from `first` by `step`; failing
// areas get their tried flag. 0 when none.
int first_fitting_area(const LocationSpec& spec, int first, int step) {
  for (int number = first; is_area(number); number += step) {
    if (area_fits(spec, number)) return number;
    areas[number].flags[tried_flag] = 1;
  }
  return 0;
}
}  // namespace

const ContentRecord* content_of_area(int area) {
  if (!is_area(area)) return nullptr;
  const int content = areas[area].content;
  if (content < 1 || content > contents.highest()) return nullptr;
  return &contents[content];
}

void clear_tried_areas() {
  for (int number = 1; number <= areas.highest(); ++number) areas[number].flags[tried_flag] = 0;
}

// The tests run in a fixed order; only the first refusal matters.
bool area_fits(const LocationSpec& spec, int number) {
  if (!is_area(number)) return false;
  const AreaRecord& area = areas[number];
  // A never-used slot has no cell that could take anything.
  if (area.kind == 0 || area.flags[tried_flag] != 0) return false;
  if (area.flags[arrival_flag] != 0 &&
      (in_range(spec.stuff_type, stuff_type::item, stuff_type::trap_group) ||
       spec.content_ref != 0 || is_teleporter_stuff(spec)))
    return false;
  if (const ContentRecord* content = content_of_area(number)) {
    if (content->shut_doors != 0 &&
        (in_range(spec.stuff_type, stuff_type::being, stuff_type::trap_group) ||
         is_stairs_or_teleporter_stuff(spec) || spec.must_place != 0))
      return false;
    if (content->no_teleporter != 0 && is_teleporter_stuff(spec)) return false;
  }
  if (spec.need_template != 0) {
    if (spec.need_template != area.template_index) return false;
  } else if (spec.need_kind != 0) {
    if (spec.need_kind != area.kind) return false;
  } else if (area.kind == area_kind::corridor &&
             in_range(spec.stuff_type, stuff_type::furniture, stuff_type::trap_group)) {
    return false;
  }
  if (!area_statistics_fit(spec, area)) return false;
  if (spec.no_portals_near &&
      (area_has_portal(number) || stairs_near(area.centre_x, area.centre_y, map_size / 6)))
    return false;
  if (area.kind == area_kind::polygon && !has_zone(area, 2)) return false;
  if (area.kind == area_kind::special || area.kind == area_kind::vault) {
    if (!has_zone(area, needed_zone(spec.place))) return false;
    if (spec.content_ref != 0 && spec.content_ref <= contents.highest() &&
        !has_zones_of_stuff_list(area, contents[spec.content_ref]))
      return false;
  }
  return true;
}

void find_location(const LocationSpec& spec, int depth, LocationSpec& out) {
  depth = trace_enter(depth, trace_id::find_location);
  LocationSpec work = spec;
  if (work.need_kind > 9) work.need_template = narrow<uint16_t>(work.need_kind - 9);
  work.area = 0;
  int chosen = 0;
  switch (work.area_order) {
    case 0: {
      int count = 0;
      for (int number = 1; number <= areas.highest(); ++number) {
        if (area_fits(work, number))
          ++count;
        else
          areas[number].flags[tried_flag] = 1;
      }
      if (count == 0) break;
      int pick = random_int(count) + 1;
      for (int number = 1; number <= areas.highest() && chosen == 0; ++number)
        if (areas[number].flags[tried_flag] == 0 && --pick == 0) chosen = number;
      break;
    }
    case 3: {
      int most = -1;
      for (int number = 1; number <= areas.highest(); ++number)
        if (area_fits(work, number) && areas[number].cell_count > most) {
          most = areas[number].cell_count;
          chosen = number;
        }
      break;
    }
    case 2:
      chosen = first_fitting_area(work, areas.highest(), -1);
      break;
    default:
      chosen = first_fitting_area(work, 1, 1);
      break;
  }
  if (chosen != 0) choose_area(work, chosen);
  out = work;
}

// ---- add_stuff ----------------------------------------------------------

namespace {
bool is_group_type(int type) {
  return type == stuff_type::item_group || type == stuff_type::being_group ||
         type == stuff_type::trap_group;
}

// The kind that stands for a group. Without the game's catalogues a group
// has exactly one kind, the group number itself; group 0 has none.
int group_kind(const LocationSpec& spec) { return spec.stuff_group; }

// The chance of a Dice percentage: roll first, then the percent draw (two
// statements: C++ leaves the order of the operands of >= open).
bool chance_passes(const Dice& chance) {
  const int rolled = roll_dice(chance);
  return rolled >= random_percent();
}

// Relaxes a must_place specification that found no area; false when
// nothing is left to relax.
bool relax_must_place(LocationSpec& work) {
  if (work.no_content) {
    work.no_content = 0;
  } else if (work.no_beings) {
    work.no_beings = 0;
  } else if (work.need_passable) {
    work.need_passable = 0;
  } else {
    return false;
  }
  clear_tried_areas();
  return true;
}

// Puts one copy on (x, y) by its type. Items, beings and traps are game
// play's: they leave nothing on the map here.
void place_copy(const LocationSpec& work, int x, int y, int depth) {
  MapCell& cell = map_cells(x, y);
  switch (work.stuff_type) {
    case stuff_type::furniture:
      add_furniture(x, y, work.stuff_id, depth);
      cell.content_markers[0] = work.cell_markers[1];
      cell.content_markers[1] = work.cell_markers[2];
      if (dice_is_set(work.hidden_chance) && chance_passes(work.hidden_chance) &&
          work.hidden_being_kind != 0) {
        cell.hidden_being = work.hidden_being_kind;
        // A being shut in a closable container (a coffin's dead, a chest's
        // mimic) does not count among the area's hidden watchers.
        if (!in_range(work.stuff_id, 12, 19) && is_area(cell.area_index))
          ++areas[cell.area_index].hidden_being_count;
      }
      break;
    case stuff_type::splash:
      cell.splash = narrow<uint8_t>(work.stuff_id);
      cell.splash_variant = 0;
      break;
    default:
      break;
  }
}
}  // namespace

// Works on a copy so that out may be spec itself; out ends with the chance
// fixed at 100 (or cleared when it failed), placed_count and the last
// position placed.
void add_stuff(const LocationSpec& spec, int area, int depth, LocationSpec& out) {
  depth = trace_enter(depth, trace_id::add_stuff);
  LocationSpec work = spec;
  work.placed_count = 0;
  work.result_x = 0;
  work.result_y = 0;
  work.area = narrow<uint16_t>(area);
  work.width = 1;
  work.height = 1;
  if (work.place == 0) work.place = 2;
  if (work.spot_mode == 0) work.spot_mode = 2;

  if (is_group_type(work.stuff_type)) {
    if (work.use_level_stuff_kind &&
        (work.stuff_type == stuff_type::item_group || work.stuff_type == stuff_type::trap_group))
      work.stuff_group = dungeon.stuff_kind;
    if (work.stuff_type == stuff_type::being_group && in_range(work.being_group_slot, 1, 8))
      work.stuff_group = current_level.level_being_groups[work.being_group_slot];
    if (group_kind(work) == 0) {
      out = work;
      return;
    }
  }

  if (!chance_passes(work.chance)) {
    work.chance = blank_dice;
    out = work;
    return;
  }
  work.chance.bonus = 100;

  if (work.stuff_type == stuff_type::special) {
    if (work.area == 0) find_location(work, depth, work);
    lay_special_stuff(work, depth);
    out = work;
    return;
  }

  const bool is_being = work.stuff_type == stuff_type::being || work.stuff_type == stuff_type::being_group;
  if (is_being && is_area(work.area) && areas[work.area].cell_count == 25) {
    // being_count stays 0 (beings are game play), so this never returns early.
    if (areas[work.area].being_count > 1) {
      out = work;
      return;
    }
    if (dice_maximum(work.amount, 0) > 1)
      work.amount = constant_dice(random_percent() > 50 ? 2 : 1);
  }

  // Without the item catalogue no item is unique, and a group's `all`
  // names its one kind.
  const int copies = is_group_type(work.stuff_type) && work.amount.all ? 1 : roll_dice(work.amount);
  Point last{};
  for (int copy = 1; copy <= copies; ++copy) {
    if (is_group_type(work.stuff_type)) work.stuff_id = narrow<uint16_t>(group_kind(work));
    if (work.area == 0) {
      find_location(work, depth, work);
      while (work.area == 0 && work.must_place && relax_must_place(work))
        find_location(work, depth, work);
      if (work.area == 0) break;
    }
    find_location_spot(work, depth, work);
    if (shutting_down) break;
    if (on_map(work.result_x, work.result_y, 0)) {
      ++work.placed_count;
      last = {work.result_x, work.result_y};
      place_copy(work, work.result_x, work.result_y, depth);
    }
    if (work.spread) work.area = 0;
  }
  work.result_x = narrow<uint8_t>(last.x);
  work.result_y = narrow<uint8_t>(last.y);
  out = work;
}
