// Level contents: choosing contents for the level (forced ones and those of
// its theme groups), finding their areas and dressing an area with one.
#include <utility>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"

namespace {

// Both bounds are inclusive.
bool in_range(int value, int low, int high) { return value >= low && value <= high; }

constexpr int tag_floor_motif = 59;  // "vo_floor_motif"

bool level_admits(const LocationSpec& entry) {
  const int level = current_level.level_index;
  // A min_level of 0 admits every level; otherwise the current level must lie within
  // min_level..max_level, bounds included.
  return entry.min_level == 0 || (entry.min_level <= level && level <= entry.max_level);
}

bool is_item_type(int type) { return type == stuff_type::item || type == stuff_type::item_group; }
bool is_being_type(int type) { return type == stuff_type::being || type == stuff_type::being_group; }

bool has_floor_motif(const AreaRecord& area) {
  // An out-of-range template index counts as having no motif, so the tag table is never read with
  // a bad index.
  return in_range(area.template_index, 1, area_templates.highest()) &&
         area_templates[area.template_index].tags[tag_floor_motif] != 0;
}

// The area's first content-stuff search: entry lock, secret entry and
// secret further doors.
void change_area_doors(const ContentRecord& content, int number, int depth) {
  const AreaRecord& area = areas[number];
  const int ax = area.anchor_x, ay = area.anchor_y;
  // The entry lock replaces only an empty doorway or a plain door at the anchor cell; other
  // furniture there stays.
  if (random_percent() <= content.entry_lock_chance && on_map(ax, ay, 0) &&
      is_doorway(ax, ay, false, 0) > 0) {
    const int f = get_furniture(ax, ay, 0);
    if (f == 0 || f == furniture::door) add_furniture(ax, ay, furniture::door_locked, depth);
  }
  // A secret entry needs a door at the anchor that is not a front cell of the area.
  if (random_percent() <= content.entry_secret_chance && on_map(ax, ay, 0) &&
      is_door(ax, ay, -1, 0) && !is_area_front_cell(ax, ay))
    create_secret_door(ax, ay, dungeon.secret_door_difficulty, depth);
  // A zero chance skips the whole bounding-box scan.
  if (content.door_secret_chance == 0) return;
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      // The bounding box can include cells of other areas, so only cells whose area_index is this
      // area are considered.
      if (!on_map(x, y, 0) || map_cells(x, y).area_index != number) continue;
      // The anchor is left out because the entry tests above already handled it; every other door
      // gets its own percent draw.
      if ((x == ax && y == ay) || !is_door(x, y, -1, 0)) continue;
      if (random_percent() <= content.door_secret_chance)
        create_secret_door(x, y, dungeon.secret_door_difficulty, depth);
    }
}

// Whether a one-of group entry could be used in the area at all.
bool group_entry_eligible(const LocationSpec& entry, int number) {
  if (!level_admits(entry) || areas[number].cell_count < entry.min_area_cells) return false;
  // Formation furniture (spot modes 6..23) and special blocks must fit whole in the area; other
  // stuff only needs the level and size tests.
  if (entry.stuff_type == stuff_type::furniture && in_range(entry.spot_mode, 6, 23))
    return formation_fits(entry, number);
  if (entry.stuff_type == stuff_type::special) return special_stuff_fits(entry, number);
  return true;
}

// Marks, in every one-of group of the stuff list, the entries usable in the
// area and gives exactly one of them (one random_int per group) a certain
// chance; the others are skipped. Written into the loaded content record.
void choose_group_entries(ContentRecord& content, int number) {
  int group_first = 1;
  int eligible = 0;
  // A group runs from an entry with group_start to one with group_end. Ungrouped entries in
  // between are skipped and do not end the group.
  for (int i = 1; i <= 150; ++i) {
    LocationSpec& entry = content.stuff_list[i];
    if (entry.grouped == 0) continue;
    if (entry.group_start != 0) {
      group_first = i;
      eligible = 0;
    }
    // Every grouped entry loses its chance first, so only the single chosen member can be placed;
    // the others are then skipped by place_stuff_list through group_choice 0.
    entry.chance = blank_dice;
    entry.group_choice = 0;
    if (group_entry_eligible(entry, number)) {
      entry.group_choice = 1;
      ++eligible;
    }
    // A group with no eligible entry chooses nothing, so all of its members stay unplaced.
    if (entry.group_end == 0 || eligible == 0) continue;
    // For eligible entries at 4, 5 and 7, a chosen value of 2 counts them down 4 -> 1 and 5 -> 0.
    // Entry 5 gets the constant 100 chance, and 4 and 7 are cleared.
    int chosen = random_int(eligible) + 1;
    for (int j = group_first; j <= i; ++j) {
      LocationSpec& member = content.stuff_list[j];
      if (member.grouped == 0 || member.group_choice == 0) continue;
      if (--chosen == 0)
        member.chance = constant_dice(100);
      else
        member.group_choice = 0;
    }
  }
}

// Furniture in a small area needs a free centre; racks and stands become
// tables or chests there. False: the entry is skipped.
bool fit_furniture_to_small_area(LocationSpec& work, const AreaRecord& area) {
  const int cx = area.centre_x, cy = area.centre_y;
  // An occupied centre cell skips the entry.
  if (get_furniture(cx, cy, 0) != 0) return false;
  for (int n = 1; n <= 8; ++n) {
    const int f = get_furniture(cx + neighbour_step[n].dx, cy + neighbour_step[n].dy, 0);
    // Each of the eight neighbours must be empty or hold furniture 37.
    if (f != 0 && f != 37) return false;
  }
  // Ids 20 and 22 are replaced, each by 26 or 12 on a 50 percent draw.
  if (work.stuff_id == 20 || work.stuff_id == 22) work.stuff_id = random_percent() > 50 ? 26 : 12;
  return true;
}

// The size adjustments of a stuff-list entry; false when it is skipped.
bool fit_entry_to_area(LocationSpec& work, const AreaRecord& area) {
  const int cells = area.cell_count;
  // Furniture in an area of 25..49 cells goes through the centre test; larger or smaller areas
  // keep the entry as it is.
  if (work.stuff_type == stuff_type::furniture && in_range(cells, 25, 49))
    return fit_furniture_to_small_area(work, area);
  // being_count stays 0 (beings are game play): these tests never skip.
  if (is_being_type(work.stuff_type) && cells == 25) {
    if (area.being_count > 1) return false;
    // A being entry in a 25-cell area whose amount can exceed 1 is fixed at 1 or 2.
    if (dice_maximum(work.amount, 0) > 1) work.amount = constant_dice(random_percent() > 50 ? 2 : 1);
    return true;
  }
  if (work.stuff_type == stuff_type::trap_group && work.trap_in_container == 0 &&
      in_range(cells, 25, 49)) {
    if (cells == 25 && area.being_count > 1) return false;
    // A loose trap group in a small area keeps a fifth of its maximum chance (60 becomes 12) and
    // places exactly one copy.
    work.chance = constant_dice(dice_maximum(work.chance, 0) / 5);
    work.amount = constant_dice(1);
  }
  return true;
}

struct MotifState {
  // settled means the floors were already unified, so no later unify happens; skip_special drops
  // every special entry of the list.
  bool settled = false;
  bool skip_special = false;
};

// Places the content's stuff list in the area, entry by entry.
void place_stuff_list(int content_number, int number, MotifState& motif, int depth) {
  const ContentRecord& content = contents[content_number];
  bool previous_placed = false, item_placed = false, being_placed = false;
  for (int i = 1; i <= 150; ++i) {
    const LocationSpec& entry = content.stuff_list[i];
    // A stuff_type of 0 ends the list; later slots are not read.
    if (entry.stuff_type == 0) break;
    const AreaRecord& area = areas[number];
    // Entries rejected by these tests leave previous_placed as it was. after_success and
    // after_failure therefore refer to the last entry that was actually tried.
    if (!level_admits(entry) || (entry.grouped != 0 && entry.group_choice == 0) ||
        (entry.stuff_type == stuff_type::special && motif.skip_special) ||
        (entry.after_success != 0 && !previous_placed) ||
        (entry.after_failure != 0 && previous_placed) ||
        (entry.unless_item_placed != 0 && item_placed) ||
        (entry.unless_being_placed != 0 && being_placed) || entry.min_area_cells > area.cell_count)
      continue;
    LocationSpec work = entry;
    bool placed = false;
    if (fit_entry_to_area(work, area)) {
      work.owner_content = narrow<uint16_t>(content_number);
      // work serves as both the specification and the result; the header allows this, and
      // placed_count is read from it afterwards.
      add_stuff(work, number, depth, work);
      // Placement can set shutting_down, and the rest of the list is abandoned when it does.
      if (shutting_down) return;
      placed = work.placed_count > 0;
    }
    if (placed && is_item_type(entry.stuff_type)) item_placed = true;
    if (placed && is_being_type(entry.stuff_type)) being_placed = true;
    // A placed special block may unify the floors once, and only when no earlier step has settled
    // them.
    if (placed && entry.stuff_type == stuff_type::special && !motif.settled &&
        random_percent() <= content.motif_unify_after_special_chance) {
      unify_area_floors(number);
      motif.settled = true;
    }
    previous_placed = placed;
    // An entry that could not be placed, including one skipped by fit_entry_to_area, ends the list
    // when stop_on_failure is set.
    if (!placed && entry.stop_on_failure != 0) break;
  }
}

// Candelabra and braziers of the area hide animated lights by the
// content's own chance, less likely with every one hidden.
void animate_area_lights(const ContentRecord& content, int number) {
  if (current_level.level_index <= 1 || content.animated_chance == 0 || content.shut_doors != 0)
    return;
  int candelabrum = 0, brazier = 0;
  // The last plan with each code wins; a code that is not found leaves 0, which is then stored as
  // the hidden being.
  for (int i = 1; i <= being_plans.highest(); ++i) {
    if (being_plans[i].code.str() == "be_animated_candelabrum") candelabrum = i;
    if (being_plans[i].code.str() == "be_animated_brazier") brazier = i;
  }
  AreaRecord& area = areas[number];
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      if (!on_map(x, y, 0) || map_cells(x, y).area_index != number) continue;
      const int f = map_cells(x, y).furniture;
      // Only furniture 5 and 6 are considered; 5 gets the candelabrum plan and 6 the brazier plan.
      if (f != 5 && f != 6) continue;
      // The threshold falls by 2 for each being already hidden in the area, so with a chance of 30
      // and three hidden the threshold is 24.
      if (random_percent() > content.animated_chance - 2 * area.hidden_being_count) continue;
      map_cells(x, y).hidden_being = narrow<uint16_t>(f == 5 ? candelabrum : brazier);
      ++area.hidden_being_count;
    }
}

}  // namespace

bool content_candidate(int group, int number) {
  const ContentRecord& content = contents[number];
  // Marks, the total limit and the per-level limit are checked before the group list. A limit of 0
  // means no limit.
  if (content.not_placeable != 0) return false;
  if (content.max_total != 0 && content.placed_total >= content.max_total) return false;
  if (content.max_per_level != 0 && content.placed_on_level >= content.max_per_level) return false;
  // The group list ends at the first 0 or after 10 entries.
  for (int i = 1; i <= 10 && content.theme_group_ids[i] != 0; ++i)
    if (content.theme_group_ids[i] == group) return true;
  return false;
}

int number_content_candidates(int group, bool reset) {
  for (int i = 1; i <= contents.highest(); ++i) {
    ContentRecord& content = contents[i];
    // Candidate numbers are always cleared, even for group 0, so stale numbers from the last group
    // never survive.
    content.candidate_number = 0;
    if (reset) {
      content.placed_on_level = 0;
      content.not_placeable = 0;
    }
  }
  if (group == 0) return 0;
  int count = 0;
  for (int i = 1; i <= contents.highest(); ++i)
    if (content_candidate(group, i)) contents[i].candidate_number = narrow<uint16_t>(++count);
  return count;
}

void add_forced_contents(int depth) {
  depth = trace_enter(depth, trace_id::add_forced_contents);
  for (int slot = 1; slot <= 20; ++slot) {
    const int number = current_level.forced_contents[slot];
    // Empty slots are skipped, not treated as the end of the list.
    if (number == 0) continue;
    const ContentRecord& content = contents[number];
    // Only the total limit is checked here; the per-level limit and the not-placeable mark do not
    // stop a forced content.
    if (content.max_total != 0 && content.placed_total >= content.max_total) continue;
    LocationSpec found{};
    find_area_for_content(slot, number, depth, found);
    if (is_area(found.area)) add_content_stuff(number, found, depth);
    if (shutting_down) return;
  }
}

void set_level_themes(int depth) {
  depth = trace_enter(depth, trace_id::set_level_themes);
  for (int k = 1; k <= 20; ++k) {
    const int group = current_level.theme_groups[k];
    // The first empty theme group ends the list.
    if (group == 0) break;
    int candidates = number_content_candidates(group, false);
    const Dice& count = current_level.theme_counts[k];
    const bool all = count.all != 0;
    // An "all" count places every current candidate once; otherwise the dice decide how many picks
    // are made.
    const int n = all ? candidates : roll_dice(count);
    int previous = 0;
    for (int o = 1; o <= n; ++o) {
      int number = 0;
      if (all) {
        // In "all" mode the walk resumes after the previous content. The numbers are not
        // recomputed, so each candidate is visited once, in table order.
        for (int i = previous + 1; i <= contents.highest() && number == 0; ++i)
          if (contents[i].candidate_number != 0) number = i;
      } else {
        // A random pick is a candidate number from 1..candidates, and the content carrying that
        // number is searched for.
        const int pick = random_int(candidates) + 1;
        for (int i = 1; i <= contents.highest() && number == 0; ++i)
          if (contents[i].candidate_number == pick) number = i;
      }
      // No match, for example when no candidates are left, ends this group's placing.
      if (number == 0) break;
      previous = number;
      LocationSpec found{};
      find_area_for_content(o, number, depth, found);
      if (is_area(found.area))
        add_content_stuff(number, found, depth);
      else
        contents[number].not_placeable = 1;
      if (shutting_down) return;
      // Renumbering after each pick removes contents that reached a limit or were marked, so later
      // picks draw only from those still allowed.
      if (!all) candidates = number_content_candidates(group, false);
    }
  }
}

void find_area_for_content(int /*slot*/, int number, int depth, LocationSpec& out) {
  depth = trace_enter(depth, trace_id::find_area_for_content);
  const ContentRecord& content = contents[number];
  // The needs are copied, so shuffling and relaxing never change the content record.
  CheckedArray<LocationSpec, 1, 9> needs = content.area_needs;
  int used = 0;
  bool doors_only = false, few_exits = false, reachable = false;
  for (int j = 1; j <= 9; ++j) {
    if (needs[j].need_kind == 0) continue;
    ++used;
    doors_only = doors_only || needs[j].doors_only_exits != 0;
    // A max_exits below 10 counts as a limit that can be loosened.
    few_exits = few_exits || needs[j].max_exits < 10;
    reachable = reachable || needs[j].min_reachable != 0;
  }
  if (random_percent() <= content.shuffle_needs_chance) {
    if (used == 2) {
      std::swap(needs[1], needs[2]);
    } else if (used > 2) {
      // Three or more needs are mixed by 50 random swaps among the first used slots.
      for (int round = 1; round <= 50; ++round) {
        const int a = random_int(used);
        const int b = random_int(used);
        if (a != b) std::swap(needs[a + 1], needs[b + 1]);
      }
    }
  }
  const bool may_relax = content.relax_area_needs != 0;
  for (;;) {
    out = LocationSpec{};
    for (int j = 1; j <= used && out.area == 0; ++j) {
      if (j > 1 && needs[j].need_kind == 0) continue;
      // The tried flags are cleared before each need, so every need searches all areas afresh.
      clear_tried_areas();
      find_location(needs[j], depth, out);
    }
    if (out.area != 0) return;
    // Relaxing goes in a fixed order: the doors-only rule first, then the exit limit (raised to
    // 100), then reachability. The first two need relax_area_needs; reachability is dropped even
    // without it. Each step triggers a full new search, and when no step is left out.area stays 0.
    if (doors_only && may_relax) {
      doors_only = false;
      for (int j = 1; j <= used; ++j) needs[j].doors_only_exits = 0;
    } else if (few_exits && may_relax) {
      few_exits = false;
      for (int j = 1; j <= used; ++j) needs[j].max_exits = 100;
    } else if (reachable) {
      reachable = false;
      for (int j = 1; j <= used; ++j) needs[j].min_reachable = 0;
    } else {
      return;
    }
  }
}

void add_content_stuff(int number, const LocationSpec& spec, int depth) {
  depth = trace_enter(depth, trace_id::add_content_stuff);
  ContentRecord& content = contents[number];
  const int area_number = spec.area;
  AreaRecord& area = areas[area_number];
  // The counts rise before anything is placed, so they count the dressing of the area even if its
  // stuff list later places nothing.
  content.placed_on_level = narrow<uint16_t>(content.placed_on_level + 1);
  content.placed_total = narrow<uint16_t>(content.placed_total + 1);
  area.content = number;

  change_area_doors(content, area_number, depth);
  if (random_percent() <= content.remove_statues_chance)
    remove_area_furniture(area_number, {32, 33, 34, 35, 36});
  if (random_percent() <= content.remove_pillars_chance) remove_area_furniture(area_number, {45, 46});
  if (random_percent() <= content.light_chance) add_content_light(spec, depth);
  if (shutting_down) return;

  MotifState motif;
  // Areas without a floor motif skip both motif draws; the skip-special draw happens only when
  // unifying was not chosen.
  if (has_floor_motif(area)) {
    if (random_percent() <= content.motif_unify_chance) {
      unify_area_floors(area_number);
      motif.settled = true;
    } else if (random_percent() <= content.motif_skip_special_chance) {
      motif.skip_special = true;
    }
  }
  // The groups are chosen for this area right before the list is placed, because the eligibility
  // tests depend on the area.
  choose_group_entries(content, area_number);
  place_stuff_list(number, area_number, motif, depth);
  if (shutting_down) return;

  // Chest locking runs after the stuff list, so containers placed by the list can be locked too.
  lock_area_furniture(area_number, content.chest_lock_chance, 12, content.chest_lock_difficulty,
                      content.chest_key, depth);
  areas[area_number].flags[content_stuff_flag] = content.content_stuff_mark;
  if (random_percent() <= content.floor_shift_chance) shift_area_floors(area_number);
  if (random_percent() <= content.checker_chance) {
    const int kind = areas[area_number].kind;
    // Special and vault areas have their floors unified before the checkerboard is laid.
    if (kind == area_kind::special || kind == area_kind::vault) unify_area_floors(area_number);
    checker_area_floors(area_number);
  }
  dim_area_lighhts(area_number, content.dim_chance, depth);
  // Beings of the area, its title and label and a recruiting point are game play.
  animate_area_lights(content, area_number);
}

void add_content_light(const LocationSpec& spec, int depth) {
  depth = trace_enter(depth, trace_id::add_content_light);
  if (!is_area(spec.area)) {
    // A bad area index produces a report with the last argument true and places no light.
    report_error(depth,
                 format_text("Area-index (%d) out of bounds! (areas: %d)", spec.area,
                             areas.highest()),
                 true);
    return;
  }
  LocationSpec light{};
  light.area = spec.area;
  light.owner_content = spec.owner_content;
  light.stuff_type = stuff_type::furniture;
  light.width = 1;
  light.height = 1;
  light.place = 2;
  // A room gets furniture 4 with spot mode 5. Other areas get 5, or 6 when random_percent()
  // exceeds 70, with spot mode 3.
  if (areas[spec.area].kind == area_kind::room) {
    light.stuff_id = 4;
    light.spot_mode = 5;
  } else {
    light.stuff_id = random_percent() > 70 ? 6 : 5;
    light.spot_mode = 3;
  }
  LocationSpec spot;
  find_location_spot(light, depth, spot);
  // When a room finds no spot for furniture 4, it falls back once to furniture 5 with spot mode 3.
  if (spot.result_x == 0 && light.stuff_id == 4) {
    light.stuff_id = 5;
    light.spot_mode = 3;
    find_location_spot(light, depth, spot);
  }
  // A result_x of 0 means no spot was found, and nothing is placed.
  if (spot.result_x != 0) add_furniture(spot.result_x, spot.result_y, light.stuff_id, depth);
}
