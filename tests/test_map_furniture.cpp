// Furniture on map cells: placing and removing, group tests, doorways,
// secret doors, container states, variant spreading and free floor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Graphics.h"
#include "GAME_Map.h"
#include "map_text.h"

namespace {

// Draws of random_int between two generator states (-1 when more than 10000).
int draws_between(uint32_t from, uint32_t to) {
  // The generator is set to from, and random_int(1) is called until it reaches to; the caller's
  // state is put back afterwards. This treats every draw as advancing the state by the same one
  // step, whatever its range.
  const uint32_t saved = rand_seed;
  rand_seed = from;
  int draws = 0;
  while (rand_seed != to && draws <= 10000) {
    random_int(1);
    ++draws;
  }
  rand_seed = saved;
  // After 10001 draws without reaching to, the count gives up and returns -1.
  return draws <= 10000 ? draws : -1;
}

class FurnitureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_test_map(20);
    // furniture_tiles is cleared and then resized to furniture_count, so every kind starts from
    // its default catalogue entry before set_variants changes a few.
    furniture_tiles.clear();
    furniture_tiles.resize_to(furniture_count);
    // A fixed seed makes the draws and the variants drawn the same on every run.
    rand_seed = 12345;
  }
  // The catalogue is cleared again so that variant settings do not leak into other tests.
  void TearDown() override { furniture_tiles.clear(); }

  // The variant drawn is random_int(count) * stride; for example, count 3 with stride 2 can give
  // 0, 2 or 4.
  static void set_variants(int furniture, int count, int step) {
    furniture_tiles[furniture].variant_count = narrow<uint16_t>(count);
    furniture_tiles[furniture].variant_stride = narrow<uint16_t>(step);
  }
  // Puts furniture on a cell directly, without add_furniture's draws.
  static void put(int x, int y, int furniture, int state = 0) {
    // Writes the fields directly, so there are no random draws and no change to the area's
    // container count.
    map_cells(x, y).furniture = narrow<uint8_t>(furniture);
    map_cells(x, y).furniture_state = narrow<uint8_t>(state);
  }
};

// ---- Placing and removing ---------------------------------------------------

TEST_F(FurnitureTest, AddFurnitureDrawsAVariantOnlyForKindsWithSeveralPictures) {
  // Registers area 1 as a room so that areas[1] exists; the other arguments to add_to_areas are
  // not checked here.
  add_to_areas(1, 5, 6, 1, 1, 1, 10, 5, area_kind::room, 50, 0, 0);
  set_variants(12, 3, 2);   // chest: 3 variants, step 2
  set_variants(4, 3, 1);    // torch: variants never drawn
  set_variants(3, 4, 1);    // teleporter: likewise
  set_variants(33, 1, 1);   // statue: a single picture
  // draws is the number of random_int calls expected, and container_count is the value areas[1]
  // should have afterwards.
  struct Case {
    const char* name;
    int furniture;
    int area;
    int draws;
    int container_count;
  } cases[] = {
      {"chest in an area", 12, 1, 1, 1},
      {"chest outside any area", 12, 0, 1, 0},
      {"torch", 4, 1, 0, 0},
      {"teleporter", 3, 1, 0, 0},
      {"one-picture statue keeps the old variant", 33, 1, 0, 0},
      {"table without a catalogue entry", 26, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same area is used in every case, so its count starts again from 0.
    areas[1].container_count = 0;
    MapCell& cell = map_cells(5, 5);
    // The cell is preset with variant 3, state 1 and a splash, so the checks can show which fields
    // add_furniture keeps and which it clears.
    cell = MapCell{};
    cell.area_index = narrow<uint8_t>(c.area);
    cell.furniture_variant = 3;
    cell.furniture_state = 1;
    cell.splash = 4;
    cell.splash_variant = 2;
    const uint32_t before = rand_seed;
    add_furniture(5, 5, c.furniture, 0);
    // A chest draws once whether or not it is in an area, but it is only counted as a container
    // inside area 1. The torch and teleporter do not draw even though they have several variants.
    // The table does not draw but is still counted as a container.
    EXPECT_EQ(draws_between(before, rand_seed), c.draws);
    EXPECT_EQ(cell.furniture, c.furniture);
    EXPECT_EQ(cell.furniture_state, 1);
    EXPECT_EQ(cell.splash, 0);
    EXPECT_EQ(cell.splash_variant, 0);
    EXPECT_EQ(areas[1].container_count, c.container_count);
    if (c.draws == 0) {
      EXPECT_EQ(cell.furniture_variant, 3);
    } else {
      // Rewinding the generator and repeating the single draw gives the variant that add_furniture
      // should have chosen.
      rand_seed = before;
      EXPECT_EQ(cell.furniture_variant, random_int(3) * 2);
    }
  }
}

// Stairs up are refused on a cell that already has furniture, and (21, 5) is off the map.
TEST_F(FurnitureTest, AddingStairsUpOrAddingOffTheMapChangesNothing) {
  set_variants(2, 3, 1);
  map_cells(5, 5).splash = 4;
  map_cells(5, 5).furniture = 26;
  const MapCell before = map_cells(5, 5);
  const uint32_t seed = rand_seed;
  add_furniture(5, 5, furniture::stairs_up, 0);
  add_furniture(21, 5, 12, 0);
  // memcmp compares the whole cell byte for byte, padding included, so any write at all would
  // show.
  EXPECT_EQ(std::memcmp(&before, &map_cells(5, 5), sizeof before), 0);
  EXPECT_EQ(map_cells(21, 5).furniture, 0);
  EXPECT_EQ(rand_seed, seed);
}

// remove_furniture clears the furniture, its variant, state, tile, lock, furniture marker and
// container markers. It leaves the block and content_markers alone.
TEST_F(FurnitureTest, RemoveFurnitureClearsTheFurnitureFieldsAndOptionallyTheHiddenBeing) {
  for (bool with_being : {false, true}) {
    SCOPED_TRACE(with_being);
    MapCell& cell = map_cells(5, 5);
    cell = MapCell{};
    cell.block = 53;
    cell.furniture = 18;
    cell.furniture_variant = 2;
    cell.furniture_state = 1;
    cell.furniture_tile = 300;
    cell.lock_level = 4;
    cell.lock_key = 9;
    cell.hidden_being = 77;
    cell.content_markers[0] = 5;
    cell.furniture_marker = 1;
    cell.container_markers[0] = cell.container_markers[1] = 1;
    // The hidden being is cleared only when with_being is true; otherwise 77 stays.
    remove_furniture(5, 5, with_being, 0);
    EXPECT_EQ(cell.furniture, 0);
    EXPECT_EQ(cell.furniture_variant, 0);
    EXPECT_EQ(cell.furniture_state, 0);
    EXPECT_EQ(cell.furniture_tile, 0);
    EXPECT_EQ(cell.lock_level, 0);
    EXPECT_EQ(int{cell.lock_key}, 0);  // by value: the packed field is unaligned
    EXPECT_EQ(cell.furniture_marker, 0);
    EXPECT_EQ(cell.container_markers[0] + cell.container_markers[1], 0);
    EXPECT_EQ(int{cell.hidden_being}, with_being ? 0 : 77);
    EXPECT_EQ(cell.content_markers[0], 5);
    EXPECT_EQ(cell.block, 53);
  }
  // An off-map cell such as (0, 0) is ignored and does not throw.
  EXPECT_NO_THROW(remove_furniture(0, 0, true, 0));
}

// ---- Group tests ------------------------------------------------------------

TEST_F(FurnitureTest, GroupTestsByFurnitureRangeAndState) {
  // The cases sit on the edges of each range. 8 and 10 are doors but 11 is not. 4 and 7 are
  // lights. 12 and 19 are closed containers only in state 0. Ids 12 to 31 report themselves as
  // containers but 32 does not. 66 reads back as 0.
  struct Case {
    int furniture, state;
    int read_as;
    bool door, light, closed_container;
    int container;
  } cases[] = {
      {8, 0, 8, true, false, false, 0},    {10, 1, 10, true, false, false, 0},
      {11, 0, 11, false, false, false, 0}, {4, 1, 4, false, true, false, 0},
      {7, 0, 7, false, true, false, 0},    {12, 0, 12, false, false, true, 12},
      {19, 0, 19, false, false, true, 19}, {19, 1, 19, false, false, false, 19},
      {20, 0, 20, false, false, false, 20}, {31, 0, 31, false, false, false, 31},
      {32, 0, 32, false, false, false, 0}, {66, 0, 0, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.furniture);
    put(3, 3, c.furniture, c.state);
    EXPECT_EQ(get_furniture(3, 3, 0), c.read_as);
    // State -1 matches any state; any other value must equal the cell's state exactly.
    EXPECT_TRUE(is_furniture(3, 3, c.read_as, -1, 0));
    EXPECT_TRUE(is_furniture(3, 3, c.read_as, c.state, 0));
    EXPECT_FALSE(is_furniture(3, 3, c.read_as, c.state + 1, 0));
    EXPECT_EQ(is_door(3, 3, -1, 0), c.door);
    EXPECT_EQ(is_door(3, 3, c.state, 0), c.door);
    EXPECT_FALSE(is_door(3, 3, c.state + 1, 0));
    EXPECT_EQ(is_light(3, 3, -1, 0), c.light);
    EXPECT_EQ(is_closed_container(3, 3, 0), c.closed_container);
    EXPECT_EQ(is_furniture_container(3, 3, 0), c.container);
  }
  // Off-map cells read as furniture 0.
  EXPECT_EQ(get_furniture(0, 3, 0), 0);
  EXPECT_FALSE(is_furniture(0, 3, 0, -1, 0));
}

TEST(FurnitureNames, ShopFurnitureAndDisplayNames) {
  std::vector<int> shops;
  for (int f = 0; f <= 70; ++f)
    if (is_shop_furniture(f)) shops.push_back(f);
  // The shop kinds are the odd ids from 13 to 27.
  EXPECT_EQ(shops, (std::vector<int>{13, 15, 17, 21, 23, 25, 27}));

  // This suite has no fixture, so it sets map_size itself before it writes cell (3, 3).
  map_size = 20;
  const std::pair<int, const char*> names[] = {
      {0, "-"},         {1, "stairs"},      {2, "stairs"},         {3, "teleporter"},
      {5, "candelabrum"}, {9, "door"},      {10, "door"},          {11, "secret door"},
      {13, "chest"},    {21, "armor stand"}, {32, "statue"},      {36, "statue"},
      {54, "dry well"}, {63, "stone block"}};
  // Names come from the furniture on the cell. Several ids share one name, such as 1 and 2
  // ("stairs") or 32 and 36 ("statue").
  for (const auto& [furniture, name] : names) {
    map_cells(3, 3).furniture = narrow<uint8_t>(furniture);
    EXPECT_EQ(furniture_name(3, 3), name) << furniture;
  }
  EXPECT_EQ(furniture_name(0, 3), "-");
}

// ---- Doorways and secret doors ----------------------------------------------

TEST_F(FurnitureTest, DoorwayKindOfTheCentreCell) {
  // Each picture is painted at (1, 1), so the tested cell is (2, 2).
  struct Case {
    const char* picture;  // 3 x 3 around the tested cell
    bool doors_only;
    int expected;
  } cases[] = {
      {" . \n#+#\n . ", true, 2},   // door between walls, passage north-south
      {" . \n#+#\n . ", false, 2},
      {" . \n#.#\n . ", false, 2},  // the same without the door
      {" . \n#.#\n . ", true, 0},
      {" # \n#+#\n . ", true, 0},   // north wall as well
      {" # \n#.#\n . ", false, 0},
      {" # \n...\n # ", false, 1},  // passage west-east
      {" # \n.+.\n # ", true, 1},
      {"...\n.+.\n...", true, 1},   // a door counts whatever its side cells are
      {"...\n...\n...", false, 0},  // a plain doorway needs walls on both sides
      {" . \n.S.\n . ", false, 0},  // a secret door stands on a wall block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\n" << c.picture << "\ndoors only " << c.doors_only);
    reset_test_map(20);
    paint_map_text(1, 1, c.picture);
    // 2 means a north-south passage between walls to the west and east, and 1 means a west-east
    // one. With doors_only set, only a cell holding a door counts.
    EXPECT_EQ(is_doorway(2, 2, c.doors_only, 0), c.expected);
  }
}

// (3, 3) is floor between walls, which makes it a plain doorway, and (3, 5) holds a door. Both lie
// directly above and below (3, 4).
TEST_F(FurnitureTest, NearDoorwayLooksAtTheFourNeighbours) {
  paint_map_text(1, 1, R"(
##.##
#...#
##.##
#...#
##+##
  .)");
  // (3, 4) lies between a plain doorway (north) and a door (south).
  EXPECT_EQ(is_near_doorway(3, 4, false, 0), 2);
  EXPECT_EQ(is_near_doorway(3, 4, true, 0), 2);  // south neighbour holds a door
  // No orthogonal neighbour of (2, 2) is a doorway; the off-map cell (0, 2) gives 0.
  EXPECT_EQ(is_near_doorway(2, 2, false, 0), 0);
  EXPECT_EQ(is_near_doorway(0, 2, false, 0), 0);
}

// 1 means walls to the north and south with floor to the west and east, 2 the reverse, and 0 any
// mixed layout.
TEST_F(FurnitureTest, SecretDoorOrientation) {
  struct Case {
    const char* picture;
    int expected;
  } cases[] = {
      {" # \n.S.\n # ", 1},
      {" . \n#S#\n . ", 2},
      {" . \n.S.\n . ", 1},   // west-east is tested first
      {" . \n#S.\n # ", 0},
      {" # \n.#.\n # ", 0},   // no secret door
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    reset_test_map(20);
    paint_map_text(1, 1, c.picture);
    EXPECT_EQ(is_secret_door(2, 2, 0), c.expected);
  }
}

// The secret door's block comes from mark_block_layer when that is non-zero. Otherwise it is the
// first neighbour, in neighbour order, whose block is non-empty.
TEST_F(FurnitureTest, CreateSecretDoorShowsTheWallUnderItsMarkOrBesideIt) {
  struct Case {
    const char* name;
    int mark_block;
    Dice difficulty;
    int block, secret_difficulty;
  } cases[] = {
      {"wall under the mark", 7, constant_dice(5), 7, 5},
      {"roll 0 gives difficulty 20", 7, blank_dice, 7, 20},
      // North is empty (block 0), east the first wall with a block.
      {"first non-empty wall beside it", 0, constant_dice(3), 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_test_map(20);
    // Wall 9 lies east and south of (5, 5), north is left empty, and west is floor.
    paint_map_text(4, 4, R"(
  
.?#
 #)", {.wall = 9, .floor = 53});
    map_cells(5, 5).block = 53;
    map_cells(5, 5).block_variant = 2;
    map_cells(5, 5).furniture_state = 1;
    // The mark is set after painting, so each case decides whether the block comes from the mark
    // or from a neighbour.
    mark_block_layer(5, 5) = narrow<uint8_t>(c.mark_block);
    // A dice roll of 0 from blank_dice is replaced by difficulty 20. Either way the block variant
    // and state are reset to 0.
    create_secret_door(5, 5, c.difficulty, 0);
    const MapCell& cell = map_cells(5, 5);
    EXPECT_EQ(cell.block, c.block);
    EXPECT_EQ(cell.block_variant, 0);
    EXPECT_EQ(cell.furniture, furniture::door_secret);
    EXPECT_EQ(cell.furniture_state, 0);
    EXPECT_EQ(cell.secret_difficulty, c.secret_difficulty);
  }
}

TEST_F(FurnitureTest, RevealSecretDoorTurnsItIntoAClosedDoorOnItsAreasFloor) {
  struct Case {
    const char* name;
    int lock_level;
    int furniture, block;
  } cases[] = {
      {"unlocked", 0, furniture::door, 60},
      {"locked", 5, furniture::door_locked, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_test_map(20);
    // Area 1 is registered as a room, and the painted floor 60 belongs to it.
    add_to_areas(1, 5, 8, 1, 4, 4, 6, 7, area_kind::room, 6, 0, 0);
    paint_map_text(4, 4, R"(
###
.S.
###)", {.floor = 60, .area_kind = area_kind::room, .area_index = 1});
    map_cells(5, 5).lock_level = narrow<uint8_t>(c.lock_level);
    reveal_secret_door(5, 5, 0);
    const MapCell& cell = map_cells(5, 5);
    EXPECT_EQ(cell.furniture, c.furniture);
    EXPECT_EQ(cell.furniture_state, 0);
    EXPECT_EQ(cell.secret_difficulty, 0);
    EXPECT_EQ(cell.block, c.block);
    // The door now stands on area 1's floor 60 and reads as a west-east doorway with a door.
    EXPECT_EQ(is_doorway(5, 5, true, 0), 1);
  }
}

// Both floors beside the door belong to area 2, while the door is in area 1.
TEST_F(FurnitureTest, RevealSecretDoorWithoutOwnFloorBesideItOnlyUnhidesIt) {
  paint_map_text(4, 4, R"(
###
.S.
###)", {.area_index = 1});
  map_cells(4, 5).area_index = 2;
  map_cells(6, 5).area_index = 2;
  // With no floor of its own area beside it, the door only loses its difficulty. It stays a secret
  // door on block 1.
  reveal_secret_door(5, 5, 0);
  EXPECT_EQ(map_cells(5, 5).furniture, furniture::door_secret);
  EXPECT_EQ(map_cells(5, 5).secret_difficulty, 0);
  EXPECT_EQ(map_cells(5, 5).block, 1);
}

// ---- Container states -------------------------------------------------------

TEST_F(FurnitureTest, UpdateFurnitureStateOfOpenContainers) {
  // For the closable chest 12, states 1 and 2 mean open and empty or open and filled, and both
  // markers are set when it is empty. For 20, state 0 means empty and 1 filled.
  struct Case {
    int furniture, state, items;
    int expected_state, markers;
  } cases[] = {
      {12, 0, 0, 0, 0},  // closed: left alone
      {12, 1, 0, 1, 1},  {12, 2, 0, 1, 1},  {12, 1, 2, 2, 0},
      {20, 0, 0, 0, 1},  {20, 0, 3, 1, 0},  {20, 1, 0, 0, 1},
      {8, 1, 0, 1, 0},   // not a container
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.furniture << " state " << c.state << " items " << c.items);
    // The cell is reset for each case so that markers and items from the previous case are
    // cleared.
    map_cells(3, 3) = MapCell{};
    put(3, 3, c.furniture, c.state);
    // Only items slot 3 is set, and that count is what decides between empty and filled here.
    map_cells(3, 3).items[3] = narrow<uint16_t>(c.items);
    update_furniture_state(3, 3, 0);
    EXPECT_EQ(map_cells(3, 3).furniture_state, c.expected_state);
    EXPECT_EQ(map_cells(3, 3).container_markers[0], c.markers);
    EXPECT_EQ(map_cells(3, 3).container_markers[1], c.markers);
  }
}

// All five cells lie on row 7; x picks the case.
TEST_F(FurnitureTest, OpenShopContainersOpensOnlyClosedShopContainers) {
  struct Case {
    int x, furniture, state;
    int expected_state;
  } cases[] = {
      {1, 13, 0, 1},  // closed shop chest: opened, empty
      {2, 17, 0, 1},  // closed shop crate
      {3, 12, 0, 0},  // plain chest stays closed
      {4, 13, 2, 2},  // already open
      {5, 21, 0, 0},  // shop armor stand is not closable
  };
  for (const Case& c : cases) put(c.x, 7, c.furniture, c.state);
  open_shop_containers();
  for (const Case& c : cases) EXPECT_EQ(map_cells(c.x, 7).furniture_state, c.expected_state) << c.x;
  // An opened shop container counts as empty, so its container marker is set as well.
  EXPECT_EQ(map_cells(1, 7).container_markers[0], 1);
}

// ---- Variant spreading ------------------------------------------------------

TEST_F(FurnitureTest, ShuffledVariantsComeInWholeListsAndDrawForEverySlot) {
  // Only the bookcase shuffles in these cases: lights are excluded, 51 variants are too many, and
  // a single variant has nothing to shuffle.
  set_variants(24, 3, 2);  // bookcase: variants 0, 2, 4
  set_variants(5, 3, 1);   // lights never shuffle
  set_variants(40, 51, 1); // too many variants to shuffle
  set_variants(41, 1, 1);  // a single variant
  struct Case {
    int bookcases;
    int draws;
  } cases[] = {
      {7, 99 * 3 + 6},  // two refills, the third list gives one entry
      {6, 99 * 3 + 6},  // the refill after the last cell still happens
      {5, 99 * 3 + 3},
      {0, 99 * 3},      // every slot draws, used or not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bookcases);
    reset_test_map(20);
    add_to_areas(1, 3, 6, 1, 2, 2, 4, 4, area_kind::room, 9, 0, 0);
    // areas.highest() is 99, so a list of three draws is made for each of the 99 area slots even
    // when no furniture uses it, which gives the base of 99 * 3. Each time area 1's list runs out,
    // three more draws refill it: 5 bookcases need one refill, and 6 or 7 need two.
    ASSERT_EQ(areas.highest(), 99);
    std::vector<Point> cells;
    // Cells are filled x outer, y inner, the same order in which the shuffle hands out list
    // entries, so each run of three bookcases shares one list.
    for (int x = 2; x <= 4; ++x)
      for (int y = 2; y <= 4; ++y) {
        map_cells(x, y).area_index = 1;
        if (static_cast<int>(cells.size()) < c.bookcases) {
          put(x, y, 24);
          cells.push_back({x, y});
        }
      }
    const uint32_t before = rand_seed;
    shuffle_furniture_variants();
    EXPECT_EQ(draws_between(before, rand_seed), c.draws);
    // Each complete group of three must show variants 0, 2 and 4 exactly once. A partial last
    // group is not checked.
    for (size_t start = 0; start + 3 <= cells.size(); start += 3) {
      int seen = 0;
      for (size_t i = start; i < start + 3; ++i)
        seen |= 1 << map_cells(cells[i].x, cells[i].y).furniture_variant;
      EXPECT_EQ(seen, (1 << 0) | (1 << 2) | (1 << 4)) << "list from cell " << start;
    }
  }
}

// (3, 3) lies inside area 1's rectangle but belongs to area 2, so the shuffle skips it and its
// variant stays 1.
TEST_F(FurnitureTest, ShufflingLeavesFurnitureOfOtherAreasInTheRectangleAlone) {
  set_variants(24, 3, 2);
  add_to_areas(1, 3, 6, 1, 2, 2, 4, 4, area_kind::room, 9, 0, 0);
  put(3, 3, 24);
  map_cells(3, 3).area_index = 2;  // area 2's rectangle is empty
  map_cells(3, 3).furniture_variant = 1;
  shuffle_furniture_variants();
  EXPECT_EQ(map_cells(3, 3).furniture_variant, 1);
}

// ---- Free floor ---------------------------------------------------------------

TEST_F(FurnitureTest, FreeFloorByMode) {
  // (3, 4) is the only doorway, (5, 7) a hidden secret door; a trap lies on
  // (7, 2) and a table stands on (7, 5).
  paint_map_text(1, 1, R"(
#########
#.......#
#.......#
##.######
#.......#
#.......#
####S####)");
  // Floor 53 at (20, 10) sits on the east edge, away from the picture, for the edge cases.
  map_cells(7, 2).trap = 3;
  put(7, 5, 26);
  map_cells(20, 10).block = 53;
  // The rectangle runs width cells east and height cells south from (x, y), and every cell in it
  // must pass. Mode 1 rejects cells next to a doorway or a hidden secret door, and traps. Modes 2
  // and 3 accept traps and mode 4 rejects them. Mode 0 rejects only walls, furniture and off-map
  // cells.
  struct Case {
    const char* name;
    int x, y, width, height, mode;
    bool expected;
  } cases[] = {
      {"plain floor", 6, 2, 1, 1, 1, true},
      {"next to a doorway, mode 1", 3, 3, 1, 1, 1, false},
      {"next to a doorway, mode 0", 3, 3, 1, 1, 0, true},
      {"trap, mode 1", 7, 2, 1, 1, 1, false},
      {"trap, mode 2", 7, 2, 1, 1, 2, true},
      {"trap, mode 3", 7, 2, 1, 1, 3, true},
      {"trap, mode 4", 7, 2, 1, 1, 4, false},
      {"furniture", 7, 5, 1, 1, 0, false},
      {"beside a hidden secret door, mode 1", 5, 6, 1, 1, 1, false},
      {"beside a hidden secret door, mode 0", 5, 6, 1, 1, 0, true},
      {"wall", 1, 1, 1, 1, 0, false},
      {"two floors", 4, 2, 2, 1, 0, true},
      {"rectangle reaching a wall", 7, 3, 3, 1, 0, false},
      {"rectangle of rows", 2, 2, 1, 3, 0, false},
      {"floor on the map edge", 20, 10, 1, 1, 0, true},
      {"rectangle reaching off the map", 20, 10, 2, 1, 0, false},
  };
  // (7, 3) to (9, 3) reaches the wall at (9, 3), (2, 2) to (2, 4) reaches the wall at (2, 4), and
  // (21, 10) is off the map.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_free_floor(c.x, c.y, c.width, c.height, c.mode, 0, 0), c.expected);
  }
}

// ---- Area furniture -----------------------------------------------------------

TEST_F(FurnitureTest, FindAndRemoveAreaFurnitureScanXOuterYInner) {
  // Area 1 covers x 2..4 and y 2..4; every cell in that square is given area index 1 before the
  // exceptions below.
  add_to_areas(1, 3, 6, 1, 2, 2, 4, 4, area_kind::room, 9, 0, 0);
  for (int x = 2; x <= 4; ++x)
    for (int y = 2; y <= 4; ++y) map_cells(x, y).area_index = 1;
  put(2, 4, 12);
  put(3, 2, 26);
  put(3, 3, 12);
  put(4, 2, 12);
  // This chest is inside the rectangle but belongs to area 2, so neither the search nor the
  // removal touches it.
  map_cells(4, 2).area_index = 2;  // inside the rectangle, but another area's
  map_cells(3, 3).hidden_being = 5;
  struct Case {
    int n;
    std::vector<int> list;
    Point expected;
  } cases[] = {
      {1, {}, {2, 4}}, {0, {}, {2, 4}},   {2, {}, {3, 2}},    {3, {}, {3, 3}},
      {4, {}, {0, 0}}, {2, {12}, {3, 3}}, {1, {26, 8}, {3, 2}}, {1, {8}, {0, 0}},
  };
  // The scan finds (2, 4), then (3, 2), then (3, 3). n 0 returns the same as n 1, and a fourth
  // match does not exist. A non-empty list only accepts the ids in it, so the second chest (12) is
  // (3, 3). An unused area such as 7 gives (0, 0).
  for (const Case& c : cases) EXPECT_EQ(find_area_furniture(1, c.n, c.list), c.expected) << c.n;
  EXPECT_EQ(find_area_furniture(7, 1, {}), (Point{0, 0}));

  // Both area 1 chests are removed, including the hidden being at (3, 3). The table at (3, 2) and
  // area 2's chest at (4, 2) remain, and they show as '*' in row 2.
  remove_area_furniture(1, {12});
  EXPECT_EQ(map_text(2, 2, 4, 4), " **\n   \n   \n");
  EXPECT_EQ(int{map_cells(3, 3).hidden_being}, 0);  // by value: the field is unaligned
}

}  // namespace
