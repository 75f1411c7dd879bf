// Portals: the relaxation order of a placement that finds no area, the
// fatal report at its end, set_portals with stairs, teleporters and the
// arrival area, the questions asked about placed portals, and the portals
// of the shipped levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Stuff.h"
#include "level_fixture.h"
#include "map_text.h"
#include "placement_fixture.h"
#include "shipped_data.h"

namespace {

// Builds rooms and portal records straight into the global tables (map_cells, areas, portals) that
// set_portals and add_portal read; the fixture's constructor argument is 777.
class PortalTest : public PlacementFixture {
 protected:
  PortalTest() : PlacementFixture(777) {}

  // Room `number` of 7 x 7 floor cells with its corner at (x, y).
  static void add_room(int number, int x, int y) {
    // The 9 x 9 text is the walls plus the floor, and the area's box runs from (x, y) to (x + 8, y
    // + 8); add_room(1, 1, 1) thus covers cells 1 to 9 with floor on 2 to 8.
    paint_map_text(x, y, room_9x9, {1, 51, area_kind::room, number});
    add_to_areas(number, x, y, 1, x, y, x + 8, y + 8, area_kind::room, 49, 0, 0);
  }
  // A portal at the end of the table, placed with the finder's defaults.
  static int add_portal_record(int level, int furniture, int destination = 0) {
    // Record 0 is never used: an empty table gets index 1, and later calls take one past the
    // highest, so two calls on an empty table give 1 and 2.
    const int index = portals.highest() < 1 ? 1 : portals.highest() + 1;
    // Grows the table first so that portals[index] exists before its fields are set.
    portals.resize_to(index);
    PortalRecord& p = portals[index];
    // The id equals the record index, so tests may hand either to set_portals or compare either.
    p.portal_id = narrow<uint16_t>(index);
    p.portal_level = narrow<int16_t>(level);
    p.destination_level = narrow<uint16_t>(destination);
    p.placement.stuff_type = stuff_type::furniture;
    p.placement.stuff_id = narrow<uint16_t>(furniture);
    // Constant dice keep chance and amount out of the random draws, so only the placement search
    // draws.
    p.placement.chance = constant_dice(100);
    p.placement.amount = constant_dice(1);
    return index;
  }

};

// The fields one relaxation round changed, as "field=value".
std::string relaxed_field(const LocationSpec& before, const LocationSpec& after) {
  // Fields are noted in a fixed order and joined by single spaces, so a round that changes two
  // fields reads "need_content=0 area_order=0" and the expected strings must follow this order.
  std::string changed;
  auto note = [&](const char* name, int was, int now) {
    if (was != now) changed += (changed.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(now);
  };
  note("need_content", before.need_content, after.need_content);
  note("area_order", before.area_order, after.area_order);
  note("min_reachable", before.min_reachable, after.min_reachable);
  note("max_size", before.max_size, after.max_size);
  note("max_exits", before.max_exits, after.max_exits);
  note("doors_only_exits", before.doors_only_exits, after.doors_only_exits);
  note("single_touch_only", before.single_touch_only, after.single_touch_only);
  note("need_kind", before.need_kind, after.need_kind);
  note("place", before.place, after.place);
  note("min_size", before.min_size, after.min_size);
  // min_exits is compared too, so a round that loosened it would show up in the steps.
  note("min_exits", before.min_exits, after.min_exits);
  note("no_content", before.no_content, after.no_content);
  note("no_beings", before.no_beings, after.no_beings);
  note("no_special_stuff", before.no_special_stuff, after.no_special_stuff);
  note("no_portals_near", before.no_portals_near, after.no_portals_near);
  note("spot_mode", before.spot_mode, after.spot_mode);
  return changed;
}

// Takes spec and state by value and relaxes its own copy round by round; the first result other
// than changed is left in last, so a walk that stops at once returns no steps. The cap of 40
// rounds ends the walk if relaxation never stops.
std::vector<std::string> walk_ladder(LocationSpec spec, PortalRelaxation state, PortalRelaxed& last) {
  std::vector<std::string> steps;
  for (int round = 0; round < 40; ++round) {
    const LocationSpec before = spec;
    last = relax_portal_placement(spec, state);
    if (last != PortalRelaxed::changed) break;
    steps.push_back(relaxed_field(before, spec));
  }
  return steps;
}

TEST(PortalRelaxation, EachRoundLoosensTheFirstRuleThatAppliesInTheFixedOrder) {
  // Every rule starts tight so that each rung of the ladder has something to loosen.
  LocationSpec spec{};
  spec.need_content = 5;
  spec.area_order = 1;
  spec.min_reachable = 15;
  spec.max_size = 80;
  spec.min_exits = 1;
  spec.doors_only_exits = 1;
  spec.single_touch_only = 1;
  spec.need_kind = area_kind::room;
  spec.place = 5;
  spec.min_size = 80;
  spec.no_content = spec.no_beings = spec.no_special_stuff = spec.no_portals_near = 1;
  spec.spot_mode = 3;
  PortalRelaxed last{};
  // The numbers step down in fixed amounts: min_reachable 15 to 10 to 0, min_size 80 to 70 to 60
  // and no lower, spot_mode 3 to 2 to 1, while max_exits goes from 0 to 200.
  const std::vector<std::string> expected{
      "need_content=0 area_order=0",
      "min_reachable=10",
      "min_reachable=0",
      "max_size=0",
      "doors_only_exits=0",
      "single_touch_only=0",
      "need_kind=0 place=2",
      "max_exits=200",
      "min_size=70",
      "min_size=60",
      "no_content=0",
      "no_beings=0",
      "no_special_stuff=0",
      "no_portals_near=0",
      "spot_mode=2",
      "spot_mode=1",
  };
  // Sixteen rounds change something, and none of them touches min_exits although it starts at 1.
  EXPECT_EQ(walk_ladder(spec, {0, 0, 0}, last), expected) << "min_exits is never loosened";
  // The seventeenth round finds nothing left to loosen.
  EXPECT_EQ(last, PortalRelaxed::nothing_left);
}

TEST(PortalRelaxation, RestoredLimitsAndQuietStops) {
  struct Case {
    const char* name;
    LocationSpec spec;
    PortalRelaxation state;
    std::vector<std::string> steps;
    PortalRelaxed last;
  };
  // max_size 80 goes to 0, max_exits 2 to 200 and spot_mode 2 to 1, in that order.
  LocationSpec narrowed{};
  narrowed.max_exits = 2;
  narrowed.max_size = 80;
  narrowed.spot_mode = 2;
  LocationSpec give_up{};
  give_up.give_up = 1;
  give_up.need_content = 3;
  // With keep_content even min_reachable 15 stays: the expected walk is empty, so the very first
  // round stops quietly instead of moving on to the next rule.
  LocationSpec keep{};
  keep.need_content = 3;
  keep.keep_content = 1;
  keep.min_reachable = 15;
  // spot_mode 1 goes to 2 and then back to 1, and only after that does the ladder end.
  LocationSpec anywhere{};
  anywhere.spot_mode = 1;
  anywhere.max_exits = 5;
  const Case cases[] = {
      {"limits go back to their start", narrowed, {200, 0, 0}, {"max_size=0", "max_exits=200", "spot_mode=1"},
       PortalRelaxed::nothing_left},
      {"give_up stops at once", give_up, {}, {}, PortalRelaxed::stop_quietly},
      {"keep_content never drops the content", keep, {}, {}, PortalRelaxed::stop_quietly},
      {"the anywhere mode tries the random mode once", anywhere, {5, 0, 0}, {"spot_mode=2", "spot_mode=1"},
       PortalRelaxed::nothing_left},
  };
  for (const Case& c : cases) {
    // A fresh last per case, so one case's result cannot pass for the next.
    PortalRelaxed last{};
    EXPECT_EQ(walk_ladder(c.spec, c.state, last), c.steps) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
  }
}

TEST_F(PortalTest, APortalThatFitsNowhereEndsInTheFatalReportAndStopsTheRest) {
  add_room(1, 1, 1);
  // Furniture on all 49 floor cells of the room leaves no free cell for either portal.
  for (int x = 2; x <= 8; ++x)
    for (int y = 2; y <= 8; ++y) map_cells(x, y).furniture = 48;  // rubble on every floor
  add_portal_record(3, furniture::stairs_down);
  add_portal_record(3, furniture::stairs_up);
  // An id of 0 asks for every portal of the level.
  set_portals(0, 1);
  // One message only although two portals fail: the run ends at the first.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0],
            "Could not add portal 1! (level-index: 3, portal-type: fu_stairs_down) The map has no free place "
            "left for it: let the dungeon grow further or make another map.\r\n\r\nShutting down!");
  EXPECT_TRUE(shutting_down);
  EXPECT_EQ(portals[1].portal_x, 0);
  EXPECT_EQ(portals[2].portal_x, 0) << "set_portals stops at the first failure";
}

TEST_F(PortalTest, GiveUpLeavesThePortalUnplacedWithoutAMessage) {
  add_room(1, 1, 1);
  const int index = add_portal_record(3, furniture::stairs_down);
  // Only a room exists, so a cave is never found; with give_up the first round ends the search.
  portals[index].placement.need_kind = area_kind::cave;
  portals[index].placement.give_up = 1;
  LocationSpec result{};
  add_portal(index, portals[index].placement, 1, result);
  // result_x stays 0 when no place was found.
  EXPECT_EQ(result.result_x, 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(shutting_down);
}

TEST_F(PortalTest, SetPortalsPlacesStairsAndTeleportersAndFlagsTheirAreas) {
  // i = 3 gives x = 1 + 9 * 0 = 1 and y = 1 + 9 * 1 = 10; rooms 9 cells wide at steps of 9 abut
  // without overlap.
  for (int i = 0; i < 4; ++i) add_room(i + 1, 1 + 9 * (i % 3), 1 + 9 * (i / 3));
  const int down = add_portal_record(3, furniture::stairs_down, 4);
  const int up = add_portal_record(3, furniture::stairs_up, 2);
  const int teleporter = add_portal_record(3, furniture::teleporter, 3);
  const int removed = add_portal_record(3, furniture::teleporter, 3);
  // Level 4's record must stay untouched by a run for level 3.
  const int elsewhere = add_portal_record(4, furniture::stairs_down, 5);
  portals[removed].portal_flag_a = 1;
  portals[removed].portal_flag_b = 1;  // index 4 is even: taken away again
  // Naming up's id as the arrival portal is what sets arrival_flag on its area and keeps
  // teleporters out of that area.
  engine_state.arrival_portal = portals[up].portal_id;
  engine_state.arrival_kind = 2;
  set_portals(0, 1);
  ASSERT_TRUE(shown_.empty()) << shown_[0];
  auto cell_of = [](int index) -> MapCell& { return map_cells(portals[index].portal_x, portals[index].portal_y); };
  auto area_of = [&](int index) -> AreaRecord& { return areas[cell_of(index).area_index]; };
  for (int index : {down, up, teleporter, removed}) {
    ASSERT_TRUE(on_map(portals[index].portal_x, portals[index].portal_y, 0)) << index;
    EXPECT_GT(cell_of(index).block, 50) << index;
  }
  EXPECT_EQ(cell_of(down).furniture, furniture::stairs_down);
  EXPECT_EQ(area_of(down).flags[stairs_down_flag], 1);
  EXPECT_EQ(cell_of(up).furniture, 0) << "stairs up are recorded, not furnished";
  EXPECT_EQ(area_of(up).flags[stairs_up_flag], 1);
  EXPECT_EQ(area_of(up).flags[arrival_flag], 1);
  EXPECT_EQ(cell_of(teleporter).furniture, furniture::teleporter);
  EXPECT_EQ(cell_of(teleporter).furniture_state, 1) << "switched on";
  EXPECT_EQ(cell_of(removed).furniture, 0);
  EXPECT_EQ(portals[elsewhere].portal_x, 0) << "another level's portal";
  EXPECT_NE(cell_of(teleporter).area_index, cell_of(up).area_index) << "no teleporter in the arrival area";

  // A second call finds every portal of the level placed and changes nothing.
  const uint32_t seed = rand_seed;
  set_portals(0, 1);
  EXPECT_EQ(rand_seed, seed);
}

TEST_F(PortalTest, SetPortalsWithAnIdPlacesOnlyThatPortal) {
  add_room(1, 1, 1);
  add_portal_record(3, furniture::stairs_down);
  const int second = add_portal_record(3, furniture::stairs_down);
  // Only the second record's id is given, so record 1 keeps x 0.
  set_portals(portals[second].portal_id, 1);
  EXPECT_EQ(portals[1].portal_x, 0);
  EXPECT_NE(portals[second].portal_x, 0);
}

TEST_F(PortalTest, QuestionsAboutPlacedPortals) {
  add_room(1, 1, 1);
  add_room(2, 19, 19);
  const int linked = add_portal_record(3, furniture::teleporter);
  // A placed, linked teleporter at (4, 5) in room 1; room 2 spans 19 to 27 and has none.
  portals[linked].linked_flag = 1;
  portals[linked].portal_x = 4;
  portals[linked].portal_y = 5;
  map_cells(4, 5).furniture = furniture::teleporter;
  EXPECT_TRUE(is_linked_portal_at(4, 5));
  EXPECT_FALSE(is_linked_portal_at(5, 5));
  EXPECT_TRUE(area_has_portal(1));
  EXPECT_FALSE(area_has_portal(2));
  struct Near {
    int x, y, radius;
    bool near;
  } near_cases[] = {{6, 5, 2, true}, {7, 5, 2, false}, {1, 1, 4, true}, {30, 30, 3, false}};
  for (const Near& c : near_cases) EXPECT_EQ(stairs_near(c.x, c.y, c.radius), c.near) << c.x << "," << c.y;
  PortalRecord found{};
  get_portal(4, 5, 1, found);
  EXPECT_EQ(found.portal_id, portals[linked].portal_id);
  // Nothing stands at (6, 6), so found ends with id 0, overwriting the id from the previous call.
  get_portal(6, 6, 1, found);
  EXPECT_EQ(found.portal_id, 0);
}

TEST_F(PortalTest, AFreeZoneForAPortalIsTheFirstTemplateZoneWithAFreeCorner) {
  install_templates({make_template("vt_portal_room")});
  add_to_areas(1, 1, 1, 1, 1, 1, 9, 9, area_kind::vault, 49, 1, 0);
  paint_map_text(1, 1, room_9x9, {1, 51, area_kind::vault, 1});
  // Both zones are 1 x 1, so each corner is its only cell.
  areas[1].zones[3] = {3, 3, 1, 1};
  areas[1].zones[4] = {5, 5, 1, 1};
  // Taking zone 3's corner makes the search go on to zone 4.
  map_cells(3, 3).furniture = 26;
  EXPECT_EQ(free_zone_for_portal(1, furniture::stairs_down), 4);
  map_cells(5, 5).furniture = 26;
  // With both corners taken the answer falls back to 2, the same value the room without a template
  // gives.
  EXPECT_EQ(free_zone_for_portal(1, furniture::stairs_down), 2);
  add_to_areas(2, 10, 1, 1, 10, 1, 18, 9, area_kind::room, 49, 0, 0);
  EXPECT_EQ(free_zone_for_portal(2, furniture::stairs_down), 2) << "no template";
  // Clears the templates so later tests do not see this one.
  install_templates({});
}

TEST_F(PortalTest, TeleporterStepsApplyAlsoOnACellOutsideEveryArea) {
  struct Case {
    const char* name;
    bool removed;  // portal_flag_b on an even record index
    int furniture, state;
  };
  const Case cases[] = {
      {"switched on", false, furniture::teleporter, 1},
      {"taken away again", true, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh map and an empty portal table.
    reset_test_map(30);
    portals.clear();
    // A corridor takes a portal on its fixed cell (3, 3) without a test;
    // that cell is floor of no area.
    paint_map_text(2, 2, "#####\n#...#\n#####", {1, 51, area_kind::corridor, 1});
    // The floor cell (3, 3) belongs to no area even though the corridor's box holds it.
    map_cells(3, 3).area_index = 0;
    add_to_areas(1, 2, 2, 1, 2, 2, 6, 4, area_kind::corridor, 3, 0, 0);
    add_portal_record(3, furniture::stairs_down);  // another level's: makes the teleporter index 2
    portals[1].portal_level = 4;
    const int index = add_portal_record(3, furniture::teleporter, 3);
    portals[index].placement.need_kind = area_kind::corridor;
    portals[index].portal_flag_a = c.removed ? 1 : 0;
    portals[index].portal_flag_b = c.removed ? 1 : 0;
    set_portals(0, 1);
    ASSERT_TRUE(shown_.empty()) << shown_[0];
    // Both cases place the teleporter on (3, 3); they differ only in what is left there
    // afterwards.
    ASSERT_EQ((Point{portals[index].portal_x, portals[index].portal_y}), (Point{3, 3})) << c.name;
    EXPECT_EQ(map_cells(3, 3).furniture, c.furniture) << c.name;
    EXPECT_EQ(map_cells(3, 3).furniture_state, c.state) << c.name;
  }
}

// A linked portal that needs a content, with place 2: the first vault tried
// turns place into its free zone 3 but has no cell for the portal; in the
// room tried next, zone 3's corner already holds a linked portal, which is
// then the result.
TEST_F(PortalTest, ALinkedPortalTestsThePlaceAnewForEveryArea) {
  install_templates({make_template("vt_portal_room")});
  // Content 1 must exist for areas[].content = 1 to count toward need_content.
  contents.resize_to(1);
  auto add_vault = [](int number, int x) {
    paint_map_text(x, 1, room_9x9, {1, 51, area_kind::vault, number});
    add_to_areas(number, x, 1, 1, x, 1, x + 8, 9, area_kind::vault, 49, 1, 0);
    // Zone 2 is the vault's 7 x 7 floor, from x + 1 to x + 7.
    areas[number].zones[2] = {narrow<uint8_t>(x + 1), 2, 7, 7};
    areas[number].zones[3] = {narrow<uint8_t>(x + 3), 3, 2, 1};  // a free corner, no cell of the zone
    areas[number].content = 1;
  };
  add_vault(1, 1);
  paint_map_text(10, 1, room_9x9, {1, 51, area_kind::room, 2});
  add_to_areas(2, 10, 1, 1, 10, 1, 18, 9, area_kind::room, 49, 0, 0);
  // Room 2 spans 10 to 18; its zone 3 is the cell of the linked portal placed below.
  areas[2].zones[3] = {14, 5, 1, 1};
  areas[2].content = 1;
  add_vault(3, 19);
  const int placed = add_portal_record(3, furniture::teleporter);
  portals[placed].linked_flag = 1;
  portals[placed].portal_x = 14;
  portals[placed].portal_y = 5;
  map_cells(14, 5).furniture = furniture::teleporter;
  const int index = add_portal_record(3, furniture::teleporter);
  portals[index].linked_flag = 1;
  portals[index].placement.need_content = 1;
  portals[index].placement.place = 2;
  LocationSpec result{};
  add_portal(index, portals[index].placement, 1, result);
  // The answer is the placed portal's cell, not a cell of either vault.
  EXPECT_EQ((Point{result.result_x, result.result_y}), (Point{14, 5}));
  install_templates({});
}

}  // namespace

// ---- The shipped levels ----------------------------------------------------------

// Every generated level has its stairs down and up, levels 6 and 8 their
// teleporters, each on a floor cell of a valid area and never on the same
// cell as another portal: as shipped, and with small rooms as the only kind
// the free choice may build (the custom settings' "rooms only").
TEST(ShippedPortals, EveryGeneratedLevelHasItsStairsAndTeleporters) {
  if (!load_shipped_data("portals_shipped")) GTEST_SKIP() << "the game data files are not built";
  for (const bool rooms_only : {false, true}) {
    for (const int level : {3, 4, 6, 8}) {
      // A copy of the shipped record, put back once all seeds of the level have run.
      const LevelRecord shipped = level_table[level];
      if (rooms_only) {
        // Only small rooms keep a chance, so the free choice of areas builds nothing else.
        level_table[level].dungeon.area_chance.fill(0);
        level_table[level].dungeon.area_chance[area_kind::room] = 5;
        level_table[level].dungeon.area_seq[area_kind::room] = 100;
      }
      for (uint32_t seed = 1; seed <= 15; ++seed) {
        // Level 3 with seed 1 runs 1 * 7919 + 3 = 7922; each level gets its own seeds, 15 per
        // level and mode, 120 maps in all.
        const uint32_t run_seed = seed * 7919u + static_cast<uint32_t>(level);
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(run_seed) +
                     (rooms_only ? " rooms only" : ""));
        error_log.clear();
        ASSERT_TRUE(generate_shipped_dungeon(level, run_seed));
        ASSERT_TRUE(error_log.empty()) << error_log[1];
        std::map<int, int> kinds;
        std::set<std::pair<int, int>> cells;
        for (int i = 1; i <= portals.highest(); ++i) {
          const PortalRecord& portal = portals[i];
          // Records of other levels stay in the table and are skipped.
          if (portal.portal_level != level) continue;
          ASSERT_TRUE(is_floor(portal.portal_x, portal.portal_y, 0)) << "portal " << i;
          const MapCell& cell = map_cells(portal.portal_x, portal.portal_y);
          EXPECT_TRUE(is_area(cell.area_index) && areas[cell.area_index].kind != 0) << "portal " << i;
          // insert reports false when another portal already took this cell.
          EXPECT_TRUE(cells.insert({portal.portal_x, portal.portal_y}).second) << "portal " << i << " shares its cell";
          ++kinds[portal.placement.stuff_id];
          // Only stairs down are checked for furniture, since stairs up are recorded without any.
          if (portal.placement.stuff_id == furniture::stairs_down) {
            EXPECT_EQ(cell.furniture, furniture::stairs_down) << "portal " << i;
          }
        }
        EXPECT_EQ(kinds[furniture::stairs_down], 1);
        EXPECT_EQ(kinds[furniture::stairs_up], 1);
        // Levels 6 and 8 carry two teleporters; the others carry none.
        EXPECT_EQ(kinds[furniture::teleporter], level == 6 || level == 8 ? 2 : 0);
      }
      level_table[level] = shipped;
    }
  }
}
