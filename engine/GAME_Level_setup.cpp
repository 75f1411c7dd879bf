// Level set-up and creation: the retry loop around the dungeon generator and
// the assembly of the finished level, step by step in the game's order.
// Steps that belong to game play (menus, beings, items, effects, messages)
// have nothing to do here; their random draws are kept in place.
#include <algorithm>
#include <cmath>
#include <string>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"

bool level_setup_flag = false;
bool level_creation_flag = false;

namespace {

// Game time stands still while maps are generated: the clock reads 0.
constexpr int32_t game_clock = 0;

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// Days since 30 December 1899 with the time of day as fraction, the
// desktop's usual date-time value.
double date_time_value(const LocalDateTime& t) {
  // Days from the civil date (proleptic Gregorian), shifted to the 1899 epoch.
  const int y = t.month <= 2 ? t.year - 1 : t.year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const long days_since_1970 = static_cast<long>(era) * 146097 + day_of_era - 719468;
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
  return static_cast<double>(days_since_1970 + 25569) + seconds / 86400.0;
}

// Number of the being plan with that code; 0 when the data has none.
int being_kind_by_code(const std::string& code) {
  for (int i = 1; i <= being_plans.highest(); ++i)
    if (being_plans[i].code.str() == code) return i;
  return 0;
}

// The level's wall and floor blocks for the whole creation: one natural and
// one built pair of the current record's tables.
void choose_block_themes() {
  DungeonSettings& settings = current_level.dungeon;
  const BlockPair natural = settings.natural_blocks[random_int(settings.natural_block_count) + 1];
  settings.natural_wall = natural.wall;
  settings.natural_floor = natural.floor;
  const BlockPair built = settings.built_blocks[random_int(settings.built_block_count) + 1];
  settings.built_wall = built.wall;
  settings.built_floor = built.floor;
}

// One attempt: a new dungeon and its dig steps. Returns the message of a
// forced area left unbuilt (empty when none is pending).
std::string dig_attempt(int depth) {
  dungeon.dig_step = 0;
  current_level.creation_seed = static_cast<int32_t>(rand_seed);
  create_dungeon(depth);
  for (int step = 1; step <= current_level.dungeon.dig_steps; ++step) {
    if (shutting_down || mark_count() == 0) break;
    ++dungeon.dig_step;
    dig_dungeon(depth);
  }
  const int slot = first_pending_force_area();
  if (slot == 0) return {};
  const int code = dungeon.force_area[slot];
  return format_text(
      "Could not create all force areas on level-index %d with seed %d! Stuck on creating area "
      "%d: %s. Tick \"Use custom settings\" to build the level without forced areas.",
      current_level.level_index, current_level.creation_seed, code,
      area_code_name(code, 0).c_str());
}

// Strikes a forced area code that keeps failing from the current record's
// own list (not from the attempt's copy), so later attempts no longer need it.
void strike_force_area(int code) {
  for (int slot = 1; slot <= 30; ++slot)
    if (current_level.dungeon.force_area[slot] == code) current_level.dungeon.force_area[slot] = 0;
}

// Up to 1000 attempts until one leaves no forced area pending and built
// enough areas. False (after a fatal report, or when shutting down) when
// none was accepted.
bool dig_accepted_dungeon(int depth) {
  const long long needed = acceptance_threshold(current_level.dungeon.dig_steps);
  bool accepted = false;
  std::string message;
  int most_areas = 0;
  for (int attempt = 1; attempt <= 1000 && !accepted; ++attempt) {
    const std::string forced = dig_attempt(depth);
    if (shutting_down) return false;
    if (!forced.empty()) {
      message = forced;
      if (attempt >= 900) strike_force_area(dungeon.force_area[first_pending_force_area()]);
    } else {
      accepted = dungeon.area_counter >= needed;
      most_areas = std::max(most_areas, dungeon.area_counter - 1);
    }
  }
  if (!accepted && message.empty())
    message = format_text(
        "Could not create level-index %d: the best of 1000 attempts reached %d of the %lld areas "
        "the level requires. The area chances or maxima are too low: raise them, or untick "
        "\"Use custom settings\".",
        current_level.level_index, most_areas, needed - 1);
  if (!accepted) report_error(depth, message, true);
  return accepted;
}

void clear_current_mark() {
  stencil_layer.clear();
  dungeon.current_x = 0;
  dungeon.current_y = 0;
}

// Contents and portals of a dug level, in the game's order; false when a
// step set shutting_down.
bool add_level_contents(int depth) {
  add_forced_contents(depth);
  if (shutting_down) return false;
  set_level_themes(depth);
  if (shutting_down) return false;
  set_portals(0, depth);
  if (shutting_down) return false;
  add_level_stuff(depth);
  return !shutting_down;
}

const ContentRecord* content_of(const AreaRecord& area) {
  return in_range(area.content, 1, contents.highest()) ? &contents[area.content] : nullptr;
}

// Barrels and cauldrons (and, on the town level, chests and tables) left
// without items become open and empty; with items, open with contents.
void settle_containers() {
  const bool town = current_level.recruitables_flag != 0;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const int f = map_cells(x, y).furniture;
      if (!(f == 14 || f == 30 || (town && (f == 12 || f == 26)))) continue;
      MapCell& cell = map_cells(x, y);
      const bool closable = in_range(f, 12, 19);
      const bool holds_items = cell.items[3] != 0;
      cell.furniture_state = narrow<uint8_t>((closable ? 1 : 0) + (holds_items ? 1 : 0));
      cell.lock_level = 0;
      cell.lock_key = 0;
      cell.container_markers[0] = 1;
      cell.container_markers[1] = 1;
      update_furniture_state(x, y, 0);
    }
}

// Doors of areas whose content wants them shut, and of the arrival area,
// are closed; the whole bounding rectangle counts, whatever its areas.
void shut_content_doors() {
  for (int number = 1; number <= areas.highest(); ++number) {
    const AreaRecord& area = areas[number];
    const ContentRecord* content = content_of(area);
    const bool shut = (content && (content->shut_doors != 0 || content->shut_doors_b != 0)) ||
                      area.flags[arrival_flag] != 0;
    if (!shut) continue;
    for (int x = area.x1; x <= area.x2; ++x)
      for (int y = area.y1; y <= area.y2; ++y)
        if (is_furniture(x, y, furniture::door, 1, 0)) map_cells(x, y).furniture_state = 0;
  }
}

// Candelabra and braziers of areas without a content of their own light
// rules may hide an animated light; each one found makes the next less likely.
void animate_lights() {
  const int chance = dungeon.animated_light_chance;
  if (chance <= 0) return;
  const int candelabrum = being_kind_by_code("be_animated_candelabrum");
  const int brazier = being_kind_by_code("be_animated_brazier");
  for (int number = 1; number <= areas.highest(); ++number) {
    AreaRecord& area = areas[number];
    if (area.hidden_being_count > 1) continue;
    const ContentRecord* content = content_of(area);
    if (area.content != 0 &&
        (!content || content->shut_doors != 0 || content->animated_chance != 0))
      continue;
    for (int x = area.x1; x <= area.x2; ++x)
      for (int y = area.y1; y <= area.y2; ++y) {
        if (!on_map(x, y, 0) || map_cells(x, y).area_index != number) continue;
        const int f = map_cells(x, y).furniture;
        if (f != 5 && f != 6) continue;
        if (random_percent() > chance - area.hidden_being_count) continue;
        map_cells(x, y).hidden_being = narrow<uint16_t>(f == 5 ? candelabrum : brazier);
        ++area.hidden_being_count;
      }
  }
}

// The areas on both sides of a secret door: west and east when both are
// floor, else north and south; 0 and 0 otherwise.
void secret_door_sides(int x, int y, int& a, int& b) {
  a = b = 0;
  if (is_floor(x - 1, y, 0) && is_floor(x + 1, y, 0)) {
    a = map_cells(x - 1, y).area_index;
    b = map_cells(x + 1, y).area_index;
  } else if (is_floor(x, y - 1, 0) && is_floor(x, y + 1, 0)) {
    a = map_cells(x, y - 1).area_index;
    b = map_cells(x, y + 1).area_index;
  }
}

bool has_several_exits(int area) { return is_area(area) && areas[area].exit_cells > 1; }

// Empty orb stands go; a locked secret door between two well connected
// areas is unlocked (the lock would only block a second way round).
void clean_up_map(int depth) {
  for (int x = 2; x <= map_size - 1; ++x)
    for (int y = 2; y <= map_size - 1; ++y) {
      MapCell& cell = map_cells(x, y);
      if (cell.furniture == 31 && cell.items[3] == 0) {
        remove_furniture(x, y, true, depth);
      } else if (cell.furniture == furniture::door_secret && cell.lock_level != 0) {
        int a = 0, b = 0;
        secret_door_sides(x, y, a, b);
        if (has_several_exits(a) && has_several_exits(b)) {
          cell.lock_level = 0;
          cell.lock_key = 0;
        }
      }
    }
}

// Every slot without exit cells is isolated; when that is every slot, one
// of them (the area the player starts in) does not count.
void count_isolated_areas() {
  int count = current_level.isolated_count;
  for (int number = 1; number <= areas.highest(); ++number)
    if (areas[number].exit_cells == 0) {
      ++count;
      areas[number].flags[isolated_flag] = 1;
    }
  if (count == areas.highest()) --count;
  current_level.isolated_count = narrow<uint16_t>(count);
}

// The level's locks, then mimics in secret doors.
void lock_level_doors(int depth) {
  lock_area_furniture(0, dungeon.lock_chance, furniture::door_secret, dungeon.lock_difficulty,
                      dungeon.lock_key_id, depth);
  lock_area_furniture(0, 100, furniture::door_locked, dungeon.lock_difficulty, dungeon.lock_key_id,
                      depth);
  lock_area_furniture(0, 100, furniture::door_cell, dungeon.lock_difficulty, dungeon.lock_key_id,
                      depth);
  if (dungeon.mimic_chance > 0)
    doors_to_mimics(0, dungeon.mimic_chance, dungeon.mimic_kind, depth, true);
}

// Game play that a level leaves behind when another one is set up: only
// writing its record back has a meaning here.
void leave_current_level(int depth) {
  if (in_range(engine_state.current_level, 1, level_table.highest())) update_level(depth);
}

}  // namespace

long long acceptance_threshold(int dig_steps) { return std::llrint(0.3L * dig_steps); }

void update_level(int depth) {
  trace_enter(depth, trace_id::update_level);
  level_table[current_level.level_index] = current_level;
}

void start_level_creation(int /*depth*/) {
  current_level.creation_clock = game_clock;
  current_level.creation_time = date_time_value(local_now());
  choose_block_themes();
  // Item instances, being lists and per-level kind counts are game play;
  // the contents' counters are ours.
  number_content_candidates(0, true);
}

void create_level(int depth) {
  depth = trace_enter(depth, trace_id::create_level);
  const NotedMapWrites noted_writes;
  level_creation_flag = true;
  start_level_creation(depth);
  if (!dig_accepted_dungeon(depth)) return;
  finalize_dungeon(depth);
  if (shutting_down) return;
  if (dungeon.area_counter == 1) {
    report_error(depth,
                 format_text("Could not create level! (Level-index %d, seed %d) The dungeon has no "
                             "area: give more area kinds a chance.",
                             current_level.level_index, current_level.creation_seed),
                 true);
    return;
  }
  clear_current_mark();
  update_all_door_states();
  if (engine_state.arrival_portal != 0 && engine_state.arrival_kind == 2) {
    set_portals(engine_state.arrival_portal, depth);
    if (shutting_down) return;
  }
  if (!add_level_contents(depth)) return;

  set_stair_protectors(depth);
  calculate_area_exits(depth);
  update_all_door_states();
  // Area messages and the two item placements of the contents are game play.
  open_shop_containers();
  find_cell_zone_doors(depth);
  settle_containers();

  lock_level_doors(depth);
  shut_content_doors();
  animate_lights();
  clean_up_map(depth);
  update_all_door_states();
  for (int number = 1; number <= areas.highest(); ++number) retheme_area(number);
  shuffle_furniture_variants();
  count_area_cells();
  count_isolated_areas();
  dim_area_lighhts(0, dungeon.dim_lights, depth);

  // Timers and being level-ups are game play; the timer's roll is kept.
  current_level.timer = roll_dice(current_level.timer_dice) * 15 + game_clock;
  update_level(depth);
  clear_marks();
  level_creation_flag = false;
}

bool setup_level(int depth) {
  depth = trace_enter(depth, trace_id::setup_level);
  // Menus, indicators and game-play lists have nothing to reset here.
  level_setup_flag = true;
  const int destination = engine_state.destination_level;
  if (destination == 0 || destination > level_table.highest()) {
    report_error(depth,
                 format_text("Illegal level-index %d (high %d)!", destination,
                             level_table.highest()),
                 true);
    shut_down_engine(true);
    return false;
  }
  leave_current_level(depth);
  if (shutting_down) return false;
  current_level = level_table[destination];
  map_size = current_level.level_map_size;
  if (current_level.stored_size != 0) {
    // A stored level is a saved game's map, which only the game can restore.
    report_error(depth,
                 format_text("Level-index %d is a stored level (stored size %d), which cannot be restored: "
                             "only new levels can be created!",
                             current_level.level_index, current_level.stored_size),
                 true);
    return false;
  }
  create_level(depth);
  return !shutting_down;
}

bool finalize_step_mode_level(int depth) {
  finalize_dungeon(depth);
  if (!add_level_contents(depth)) return false;
  update_all_door_states();
  update_level(depth);
  clear_marks();
  clear_current_mark();
  return true;
}

void find_cell_zone_doors(int depth) {
  trace_enter(depth, trace_id::create_level);
  auto cell_door = [](int x, int y) { return is_furniture(x, y, furniture::door_cell, -1, 0); };
  for (int number = 1; number <= areas.highest(); ++number) {
    AreaRecord& area = areas[number];
    for (int z = 31; z <= 38; ++z) {
      const ZoneRect r = area.zones[z];
      if (r.x == 0) continue;
      bool found = false;
      auto take = [&](int x, int y) {
        if (found || !cell_door(x, y)) return;
        area.cell_zone_doors[z] = {narrow<int16_t>(x), narrow<int16_t>(y)};
        found = true;
      };
      for (int x = r.x; x < r.x + r.width; ++x) {
        take(x, r.y - 1);
        take(x, r.y + r.height);
      }
      for (int y = r.y; y < r.y + r.height; ++y) {
        take(r.x - 1, y);
        take(r.x + r.width, y);
      }
    }
  }
}

void retheme_area(int number) {
  if (!is_area(number)) return;
  const AreaRecord& area = areas[number];
  if (area.kind == area_kind::corridor || area.kind >= area_kind::tunnel) return;
  if (!engine_settings.block_colors || area.secret_link_count > 0 || area.cell_count <= 35) return;
  const int exits = area.exit_cells;
  if (exits > 0) {
    const bool round = area.kind == area_kind::circular || area.kind == area_kind::ellipse;
    const int limit = exits == 1 ? 85 : exits == 2 ? 75 : exits <= 4 ? (round ? 50 : 30) : 25 - exits;
    if (random_percent() > limit) return;
  }
  const BlockPair pair = dungeon.vault_blocks[random_int(dungeon.vault_block_count) + 1];
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      if (!on_map(x, y, 0)) continue;
      const MapCell& cell = map_cells(x, y);
      if (impenetrable_layer(x, y) != 0 || cell.furniture == furniture::door_secret) return;
      if (is_area(cell.area_index) && areas[cell.area_index].exit_cells == 0) return;
    }
  for (int x = area.x1; x <= area.x2; ++x)
    for (int y = area.y1; y <= area.y2; ++y) {
      if (!on_map(x, y, 0) || map_cells(x, y).area_index != number) continue;
      const int block = map_cells(x, y).block;
      write_block(x, y, block <= 50 ? pair.wall : block % 2 == 1 ? pair.floor : pair.floor + 1);
    }
}

void count_area_cells() {
  int explorable = current_level.explorable_count;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      const MapCell& cell = map_cells(x, y);
      if (cell.area_index == 0) continue;
      AreaRecord& area = areas[cell.area_index];
      if (cell.block > 50 || cell.furniture == furniture::door_secret || cell.furniture == 37) {
        ++explorable;
        ++area.game_counters[floor_like_counter];
      } else if (cell.block >= 1) {
        ++area.game_counters[wall_counter];
      }
    }
  current_level.explorable_count = narrow<uint16_t>(explorable);
}
