// Area exits and door states: the neighbour graph, dead-end chains,
// reachability and the door statistics derived from small hand-made maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GAME_Level.h"
#include "GAME_Map.h"
#include "map_text.h"

namespace {

// Registers areas 1..kinds.size() with the given kinds (0 leaves a slot
// unused) and writes each area's kind into its cells.
void set_area_kinds(const std::vector<int>& kinds) {
  // The table is resized to hold exactly `kinds.size()` areas, and area numbers start at 1. For
  // example, `{room, room}` fills areas 1 and 2.
  areas.resize_to(static_cast<int>(kinds.size()));
  for (size_t i = 0; i < kinds.size(); ++i) areas[static_cast<int>(i) + 1].kind = kinds[i];
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y) {
      MapCell& cell = map_cells(x, y);
      // Only cells that name an area take a kind. The kind is narrowed to a byte, as the cell
      // stores it.
      if (is_area(cell.area_index)) cell.area_kind = narrow<uint8_t>(areas[cell.area_index].kind);
    }
}

// Paints a map and its area numbers at (1, 1) and registers the areas.
void make_map(int size, const char* blocks, const char* numbers, const std::vector<int>& kinds) {
  // Blocks and area numbers are painted from the same corner, so each character of the two texts
  // describes the same cell.
  reset_test_map(size);
  paint_map_text(1, 1, blocks);
  paint_area_text(1, 1, numbers, 0);
  set_area_kinds(kinds);
}

std::vector<int> neighbour_list(int area) {
  std::vector<int> list;
  // Reading stops at the first empty slot or after slot 100. This assumes a list is filled from
  // slot 1 without gaps.
  for (int s = 1; s <= 100 && areas[area].neighbours[s] != 0; ++s)
    list.push_back(areas[area].neighbours[s]);
  return list;
}

using Ints = std::vector<int>;
constexpr int room = area_kind::room, corridor = area_kind::corridor;

TEST(AreaExits, TwoRoomsJoinedByOneDoorwayListEachOtherOnce) {
  // Column 4 is a wall except in row 3, and column 4 belongs to area 1. Cell (4, 3) is therefore
  // area 1's only cell that touches area 2, giving exactly one exit cell and one touch on each
  // side.
  make_map(7, R"(
#######
#..#..#
#.....#
#..#..#
#######)",
           R"(
1111222
1111222
1111222
1111222
1111222)",
           {room, room});
  calculate_area_exits(0);
  // The door pass fills the open, passable and reachability counts checked below. The exit pass
  // alone gives the neighbour fields.
  update_all_door_states();
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(neighbour_list(a), Ints{b});
    EXPECT_EQ(areas[a].neighbour_count, 1);
    EXPECT_EQ(areas[a].room_neighbour_count, 1);
    EXPECT_EQ(areas[a].neighbour_touch[1], 1);
    EXPECT_EQ(areas[a].neighbour_passage[1], 1);
    EXPECT_EQ(areas[a].exit_cells, 1);
    EXPECT_EQ(areas[a].flags[multi_touch_flag], 0);
    EXPECT_EQ(areas[a].open_exit_count, 1);
    EXPECT_EQ(areas[a].passable_exit_count, 1);
    EXPECT_EQ(areas[a].reachable_areas, 1);
  }
}

TEST(AreaExits, CorridorAlongThreeCellsCountsThreeTouchesAndSetsMultiTouch) {
  // The corridor's three cells (3..5, 4) each lie under a room cell. That gives three touches on
  // both sides and sets the multi-touch flag on the room.
  make_map(7, R"(
#######
#.....#
#.....#
##...##
#######)",
           R"(
1111111
1111111
1111111
1122211
1111111)",
           {room, corridor});
  calculate_area_exits(0);
  EXPECT_EQ(neighbour_list(1), Ints{2});
  EXPECT_EQ(areas[1].neighbour_touch[1], 3);
  EXPECT_EQ(areas[1].exit_cells, 3);
  EXPECT_EQ(areas[1].flags[multi_touch_flag], 1);
  // Only a room neighbour counts here. The room's single neighbour is a corridor, so it gets 0,
  // while the corridor next to a room gets 1.
  EXPECT_EQ(areas[1].room_neighbour_count, 0);
  EXPECT_EQ(areas[2].neighbour_touch[1], 3);
  EXPECT_EQ(areas[2].room_neighbour_count, 1);
}

TEST(AreaExits, SecondRoomTakesTheCorridorSlotAndTheCorridorMovesOn) {
  // Row 3 holds corridor 2 at x 2, room 1 at x 3..7 and room 3 at x 8. Room 1 meets corridor 2
  // first, but room 3 then takes slot 1 and pushes the corridor to slot 2.
  make_map(10, R"(
##########
##########
#........#
##########)",
           R"(
----------
----------
-2111113--
----------)",
           {room, corridor, room});
  calculate_area_exits(0);
  EXPECT_EQ(neighbour_list(1), (Ints{3, 2}));
  EXPECT_EQ(areas[1].neighbour_kind[1], room);
  EXPECT_EQ(areas[1].neighbour_kind[2], corridor);
  EXPECT_EQ(areas[1].neighbour_count, 2);
  EXPECT_EQ(areas[1].room_neighbour_count, 1);
}

TEST(AreaExits, MovedCorridorLeavesItsPassageToTheNewcomer) {
  reset_test_map(10);
  set_area_kinds({room, corridor, room});
  // Linking is done by hand here. The passage 3 written into slot 1 belongs to the slot, not to
  // corridor 2. When room 3 takes slot 1, the corridor moves on with passage 0. The second link of
  // 1 and 2 then raises the corridor's touch count to 2.
  link_areas(1, 2);
  areas[1].neighbour_passage[1] = 3;
  link_areas(1, 3);
  link_areas(1, 2);
  EXPECT_EQ(neighbour_list(1), (Ints{3, 2}));
  EXPECT_EQ(areas[1].neighbour_passage[1], 3);
  EXPECT_EQ(areas[1].neighbour_passage[2], 0);
  EXPECT_EQ(areas[1].neighbour_touch[1], 1);
  EXPECT_EQ(areas[1].neighbour_touch[2], 2);
}

// 1 (room) - 2 (corridor) - 3 (corridor) - 4 (hub, with rooms 5 and 6);
// 7 stands alone.
TEST(AreaExits, DeadEndChainsStopAtAHubAndReachabilityCountsOtherAreas) {
  // Row 3 is room 1 (x 2..3), corridors 2 and 3, and hub 4 at x 8, with rooms 5 and 6 above and
  // below it. Room 7 at x 11 is walled off. Six joined areas each reach the five others.
  make_map(12, R"(
############
#######.####
#.......##.#
#######.####
############)",
           R"(
------------
-------5----
-1122334--7-
-------6----
------------)",
           {room, corridor, corridor, room, room, room, room});
  calculate_area_exits(0);
  EXPECT_EQ(areas[2].dead_end_origin, 1);
  EXPECT_EQ(areas[3].dead_end_origin, 1);
  // The dead end itself keeps origin 0. Only the corridors in its chain point back to it.
  for (int area : {1, 4, 5, 6, 7}) EXPECT_EQ(areas[area].dead_end_origin, 0) << area;
  EXPECT_EQ(areas[4].neighbour_count, 3);
  for (int area = 1; area <= 6; ++area) EXPECT_EQ(areas[area].reachable_areas, 5) << area;
  EXPECT_EQ(areas[7].exit_cells, 0);
  EXPECT_EQ(areas[7].neighbour_count, 0);
  EXPECT_EQ(areas[7].reachable_areas, 0);
}

// Neighbour lists can be one-way (a full list drops a link its partner
// keeps): reachability follows the lists' direction through chains, cycles
// and areas that only lead into a cycle.
TEST(AreaExits, ReachabilityFollowsOneWayListsThroughCycles) {
  reset_test_map(8);
  // The links are 1→2→3→4→3, then 6→1, and 7 lists itself and 6. Area 7 reaches 6, 1, 2, 3 and 4,
  // which is 5 areas. Area 3 reaches only 4, because an area is never counted as reaching itself.
  const std::vector<std::vector<int>> lists = {{2}, {3}, {4}, {3}, {}, {1}, {7, 6}};
  areas.resize_to(static_cast<int>(lists.size()));
  for (size_t i = 0; i < lists.size(); ++i)
    for (size_t s = 0; s < lists[i].size(); ++s)
      areas[static_cast<int>(i) + 1].neighbours[static_cast<int>(s) + 1] = narrow<uint16_t>(lists[i][s]);
  count_reachable_areas();
  const int expected[] = {3, 2, 1, 1, 0, 4, 5};
  for (int area = 1; area <= 7; ++area) EXPECT_EQ(areas[area].reachable_areas, expected[area - 1]) << area;
}

TEST(AreaExits, RecalculationRestartsTheChainAtTheNewDeadEnd) {
  make_map(12, R"(
############
#######.####
#.......##.#
#######.####
############)",
           R"(
------------
-------5----
-1122334--7-
-------6----
------------)",
           {room, corridor, corridor, room, room, room, room});
  calculate_area_exits(0);
  // Walling room 1's only cell next to corridor 2 leaves room 1 with no neighbours. Corridor 2
  // then has only corridor 3, so the chain starts at 2 and marks 3.
  map_cells(3, 3).block = 1;  // cut room 1 off: corridor 2 is the dead end now
  calculate_area_exits(0);
  EXPECT_EQ(areas[2].dead_end_origin, 0);
  EXPECT_EQ(areas[3].dead_end_origin, 2);
}

TEST(AreaExits, FullNeighbourListIgnoresTheHundredAndFirstButCountsItsCell) {
  // Row 3 holds area 1 along x 2..102, and above each of its cells row 2 holds a different area, 2
  // to 102. That gives area 1 101 neighbours for a 100-slot list.
  reset_test_map(110);
  std::vector<int> kinds(102, room);
  for (int k = 0; k <= 100; ++k) {
    MapCell& below = map_cells(2 + k, 3);
    below.block = 51;
    below.area_index = 1;
    MapCell& above = map_cells(2 + k, 2);
    above.block = 51;
    above.area_index = narrow<uint8_t>(2 + k);
  }
  set_area_kinds(kinds);
  calculate_area_exits(0);
  EXPECT_EQ(areas[1].exit_cells, 101);
  EXPECT_EQ(areas[1].neighbour_count, 100);
  // Slot 100 holds area 101, and area 102 is dropped. Area 102 still lists area 1, so the link is
  // one-way.
  EXPECT_EQ(areas[1].neighbours[100], 101);
  EXPECT_FALSE(are_neighbours(1, 102));
  EXPECT_TRUE(are_neighbours(102, 1));
}

TEST(AreaExits, FloorOfNoAreaCountsAsExitButIsNoNeighbour) {
  // Cells (4, 2) and (5, 2) are floor that belongs to no area. Area 1's cell at x 3 touches one of
  // them, so it counts as an exit cell with no neighbour behind it.
  make_map(6, R"(
######
#....#
######)",
           R"(
------
-11---
------)",
           {room});
  calculate_area_exits(0);
  EXPECT_EQ(areas[1].exit_cells, 1);
  EXPECT_EQ(areas[1].neighbour_count, 0);
}

// Rooms 3 and 5 (slots 1, 2 and 4 unused) with a locked door between them,
// and in the second case an open doorway as well.
TEST(DoorStates, LockedDoorGivesPassageFourUnlessAlsoOpenElsewhere) {
  struct Case {
    const char* name;
    char lower_doorway;
    int passage;
  };
  // A locked door alone gives passage 4. An extra open doorway brings the pair down to passage 1.
  for (const Case& c : {Case{"locked door only", '#', 4}, Case{"and an open doorway", '.', 1}}) {
    SCOPED_TRACE(c.name);
    std::string blocks = R"(
#######
#..#..#
#..+..#
#..#..#
#..#..#
#######)";
    // Each text row is 7 characters plus a newline, after a leading newline. So offset 1 + 4 * 8 +
    // 3 is column 4 of row 5, the wall cell below the door.
    blocks[1 + 4 * 8 + 3] = c.lower_doorway;
    make_map(7, blocks.c_str(), R"(
3333555
3333555
3333555
3333555
3333555
3333555)",
             {0, 0, room, 0, room});
    map_cells(4, 3).furniture = furniture::door_locked;
    calculate_area_exits(0);
    update_all_door_states();
    for (const auto& [a, b] : {std::pair{3, 5}, std::pair{5, 3}}) {
      EXPECT_EQ(neighbour_list(a), Ints{b});
      EXPECT_EQ(areas[a].neighbour_passage[1], c.passage);
      EXPECT_EQ(areas[a].locked_door_count, 1);
      EXPECT_EQ(areas[a].closed_door_count, 0);
      EXPECT_EQ(areas[a].door_count, 1);
      // The locked door is an exit cell but not an open one, so each side has one open exit fewer
      // than its exit cells.
      EXPECT_EQ(areas[a].open_exit_count, areas[a].exit_cells - 1);
      EXPECT_EQ(areas[a].passable_exit_count, areas[a].open_exit_count);
    }
  }
}

const char* door_blocks = R"(
#######
#..#..#
#..+..#
#..#..#
#######)";
const char* door_areas = R"(
1111222
1111222
1111222
1111222
1111222)";

TEST(DoorStates, OpeningADoorMovesItFromClosedToOpenAndMakesItPassable) {
  make_map(7, door_blocks, door_areas, {room, room});
  calculate_area_exits(0);
  update_all_door_states();
  EXPECT_EQ(areas[1].closed_door_count, 1);
  // A closed door gives passage 3, and its rooms have no passable exit until it is opened.
  EXPECT_EQ(areas[1].neighbour_passage[1], 3);
  EXPECT_EQ(areas[2].passable_exit_count, 0);

  map_cells(4, 3).furniture_state = 1;
  // Setting the cell's furniture state to 1 opens the door. The update then moves it from closed
  // to open on both sides and lowers the passage to 2.
  update_area_door_state(4, 3, true, 0);
  for (int a : {1, 2}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(areas[a].open_door_count, 1);
    EXPECT_EQ(areas[a].closed_door_count, 0);
    EXPECT_EQ(areas[a].passable_exit_count, 1);
    EXPECT_EQ(areas[a].neighbour_passage[1], 2);
  }
}

// The secret door's cell is a wall, so it gives no exit cells and no plain neighbours. The link is
// kept only in both secret lists.
TEST(DoorStates, SecretDoorLinksBothSidesAsSecretNeighboursOnly) {
  make_map(7, door_blocks, door_areas, {room, room});
  map_cells(4, 3).block = 1;
  map_cells(4, 3).furniture = furniture::door_secret;
  map_cells(4, 3).secret_difficulty = 5;
  map_cells(4, 3).hidden_being = 7;
  calculate_area_exits(0);
  update_all_door_states();
  EXPECT_TRUE(are_secret_neighbours(1, 2));
  EXPECT_TRUE(are_secret_neighbours(2, 1));
  EXPECT_FALSE(are_neighbours(1, 2));
  EXPECT_EQ(areas[1].secret_link_count, 1);
  EXPECT_EQ(areas[2].secret_link_count, 1);
  EXPECT_EQ(areas[1].door_being_count, 1);
  // The hidden being is counted only for area 1, which owns the door's cell at column 4.
  EXPECT_EQ(areas[2].door_being_count, 0);
  EXPECT_EQ(areas[1].exit_cells, 0);
}

TEST(DoorStates, SetPassageKeepsOpenDoorwaysAndOnlyLowersMultiCellConnections) {
  struct Case {
    int touch, current, value, expected;
  };
  const Case cases[] = {
      {1, 0, 3, 3}, {1, 2, 4, 4},  // one touching cell: the door decides
      {2, 0, 3, 0}, {2, 4, 2, 2}, {2, 2, 4, 2},  // several: only a lower value
      {1, 1, 4, 1}, {3, 1, 2, 1},  // an open doorway stays open
  };
  reset_test_map(10);
  set_area_kinds({room, room});
  link_areas(1, 2);
  link_areas(2, 1);
  for (const Case& c : cases) {
    for (int a : {1, 2}) {
      areas[a].neighbour_touch[1] = narrow<uint8_t>(c.touch);
      areas[a].neighbour_passage[1] = narrow<uint8_t>(c.current);
    }
    // A single call updates the slot on both sides, as the checks on areas 1 and 2 show.
    set_passage(1, 2, c.value);
    EXPECT_EQ(areas[1].neighbour_passage[1], c.expected)
        << "touch " << c.touch << " current " << c.current << " value " << c.value;
    EXPECT_EQ(areas[2].neighbour_passage[1], c.expected);
  }
}

TEST(AreaExits, SecondNeighboursShareAnArea) {
  make_map(12, R"(
############
#######.####
#.......##.#
#######.####
############)",
           R"(
------------
-------5----
-1122334--7-
-------6----
------------)",
           {room, corridor, corridor, room, room, room, room});
  calculate_area_exits(0);
  // Rooms 5 and 6 share hub 4, and rooms 1 and 3 share corridor 2. Room 1 and hub 4 share no area,
  // and room 7 has no neighbours at all.
  EXPECT_TRUE(are_second_neighbours(5, 6));
  EXPECT_TRUE(are_second_neighbours(1, 3));
  EXPECT_FALSE(are_second_neighbours(1, 4));
  EXPECT_FALSE(are_second_neighbours(7, 1));
}

// ---- The one-pass calculation against the per-slot scan --------------------

struct ExitFields {
  std::vector<int> values;
};

// Lists, for each area from 1 to `highest`, six summary numbers and then four numbers per slot for
// all 100 slots. Two calculations are equal only if every one of these numbers matches.
ExitFields exit_fields() {
  ExitFields f;
  for (int i = 1; i <= areas.highest(); ++i) {
    const AreaRecord& a = areas[i];
    for (int v : {a.exit_cells, a.neighbour_count, a.room_neighbour_count, a.dead_end_origin,
                  a.reachable_areas, static_cast<int>(a.flags[multi_touch_flag])})
      f.values.push_back(v);
    for (int s = 1; s <= 100; ++s)
      for (int v : {static_cast<int>(a.neighbours[s]), static_cast<int>(a.neighbour_kind[s]),
                    static_cast<int>(a.neighbour_touch[s]), static_cast<int>(a.neighbour_passage[s])})
        f.values.push_back(v);
  }
  return f;
}

// A random map: cells grouped around random centres (so areas touch along
// borders and interleave), with random walls, unclaimed floor and cells
// naming areas beyond the table.
void make_random_map(std::mt19937& rng, int size, int area_total) {
  reset_test_map(size);
  std::uniform_int_distribution<int> coordinate(1, size);
  std::uniform_int_distribution<int> kind(1, 9);
  std::uniform_int_distribution<int> percent(1, 100);
  std::vector<Point> centres;
  for (int i = 0; i < area_total; ++i) centres.push_back({coordinate(rng), coordinate(rng)});
  // The top tenth of area numbers gets no table entry, so cells can name unregistered areas. For
  // example, 255 areas register 255 - 25 = 230, and 40 register 36.
  const int highest = area_total - area_total / 10;
  std::vector<int> kinds;
  for (int i = 0; i < highest; ++i) kinds.push_back(kind(rng));
  for (int x = 1; x <= size; ++x)
    for (int y = 1; y <= size; ++y) {
      int best = 0;
      // The cell goes to the nearest centre. Strict `<` keeps the lower index on ties, and `best +
      // 1` turns the centre's index into an area number of at most 255.
      for (int i = 1; i < area_total; ++i) {
        const int dx = centres[i].x - x, dy = centres[i].y - y;
        const int bx = centres[best].x - x, by = centres[best].y - y;
        if (dx * dx + dy * dy < bx * bx + by * by) best = i;
      }
      MapCell& cell = map_cells(x, y);
      // Each cell has a 5% chance to belong to no area and, on its own roll, a 30% chance to be
      // wall (block 1) instead of floor (51).
      cell.area_index = percent(rng) <= 5 ? 0 : narrow<uint8_t>(best + 1);
      cell.block = percent(rng) <= 30 ? 1 : 51;
    }
  set_area_kinds(kinds);
}

TEST(AreaExits, OnePassScanMatchesPerSlotScanOnRandomMaps) {
  // A fixed seed makes the same maps every run, so a failing round can be repeated.
  std::mt19937 rng(20240611);
  const int area_totals[] = {2, 3, 8, 40, 150, 255};
  for (int round = 0; round < 60; ++round) {
    const int total = area_totals[round % 6];
    // Sizes cycle through 24, 44, 64, 84 and 104 while the area totals cycle through six values.
    // The 60 rounds therefore cover all 30 pairs twice.
    make_random_map(rng, 24 + round % 5 * 20, total);
    // The per-slot scan runs first and gives the expected fields. The one-pass scan then
    // overwrites the same fields, and the two results are compared.
    calculate_area_exits_by_slot(0);
    const ExitFields expected = exit_fields();
    calculate_area_exits(0);
    ASSERT_EQ(exit_fields().values, expected.values) << "round " << round << ", " << total << " areas";
  }
}

// While a level is created the calculation re-reads only the columns the
// map's writers noted; after changes through each writer it must still
// agree with a scan of the whole map, and a repeat without changes must
// give the same fields back.
TEST(AreaExits, NotedWritesKeepTheCalculationEqualToAWholeScan) {
  std::mt19937 rng(20261212);
  make_random_map(rng, 64, 40);
  const NotedMapWrites noted;
  calculate_area_exits(0);
  // Coordinates stay within 2..63, so the rectangle's x - 1 and y - 1 never drop below 1. Its
  // upper edge is clamped to 64. Areas up to 35 stay inside the 36 areas the table registers.
  std::uniform_int_distribution<int> coordinate(2, 63), area(0, 35), pick(0, 3);
  for (int round = 0; round < 80; ++round) {
    const int x = coordinate(rng), y = coordinate(rng);
    // Picks 0 and 1 give floor, so half the writes are floor and half are wall.
    const int block = pick(rng) < 2 ? 51 : 1;
    switch (round % 4) {
      case 0:
        set_block(x, y, block, room, area(rng), false, 0);
        break;
      case 1:
        write_block(x, y, block);
        break;
      case 2: {
        MapCell border{}, inner{};
        border.block = 1;
        inner.block = 51;
        inner.area_index = narrow<uint8_t>(area(rng));
        fill_map_rect(x - 1, y - 1, std::min(x + 2, 64), std::min(y + 1, 64), border, inner);
        break;
      }
      default:
        break;  // nothing written: the memo answers
    }
    // The whole-map per-slot scan is rebuilt after every change and becomes the reference for the
    // noted calculation.
    calculate_area_exits_by_slot(0);
    const ExitFields expected = exit_fields();
    calculate_area_exits(0);
    ASSERT_EQ(exit_fields().values, expected.values) << "round " << round;
  }
}

// The door statistics of every area, as one list of numbers.
std::vector<int> door_fields() {
  std::vector<int> values;
  for (int i = 1; i <= areas.highest(); ++i) {
    const AreaRecord& a = areas[i];
    for (int v : {a.door_count, a.open_exit_count, a.open_door_count, a.closed_door_count, a.locked_door_count,
                  a.passable_exit_count, a.secret_link_count, a.door_being_count})
      values.push_back(v);
    // The secret list and the passage of every slot are included, because door changes move both.
    for (int s = 1; s <= 100; ++s) {
      values.push_back(a.secret_neighbours[s]);
      values.push_back(a.neighbour_passage[s]);
    }
  }
  return values;
}

// The door-state scan keeps its own copy of floor and furniture; after
// furniture and blocks change through the map's writers it must agree with
// a scan that reads the whole map (writes not noted).
TEST(DoorStates, NotedWritesKeepTheScanEqualToAWholeScan) {
  std::mt19937 rng(20261213);
  make_random_map(rng, 64, 40);
  const NotedMapWrites noted;
  update_all_door_states();
  // Door kinds are drawn from the range between `furniture::door` and `furniture::door_secret`.
  std::uniform_int_distribution<int> coordinate(2, 63), door(furniture::door, furniture::door_secret);
  for (int round = 0; round < 120; ++round) {
    const int x = coordinate(rng), y = coordinate(rng);
    switch (round % 4) {
      case 0:
        add_furniture(x, y, door(rng), 0);
        break;
      case 1:
        remove_furniture(x, y, true, 0);
        break;
      case 2:
        // The cell is switched between floor (above 50) and wall, so every such round really
        // changes the block.
        write_block(x, y, map_cells(x, y).block > 50 ? 1 : 51);
        break;
      default:
        break;  // nothing written
    }
    // Exits are recalculated before door states, because the door statistics read the neighbour
    // slots that the exit pass fills.
    calculate_area_exits(0);
    update_all_door_states();
    const std::vector<int> noted_scan = door_fields();
    // With noting off, the next scan reads the whole map. Noting is switched back on before the
    // next round, so the next round's writes are noted again.
    map_column_changes.noted = false;
    update_all_door_states();
    map_column_changes.noted = true;
    ASSERT_EQ(noted_scan, door_fields()) << "round " << round;
  }
}

}  // namespace
