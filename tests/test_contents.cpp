// Level contents on small hand-made maps: one-of groups, the mimic pass's
// draws, the floor motifs, and the fatal report of a light without an area.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Stuff.h"
#include "level_fixture.h"
#include "map_text.h"

namespace {

// A 30 x 30 map with one room (area 1, kind `kind`) whose walls span
// (5, 5)..(14, 14): 8 x 8 floor of block `floor`, wall block 14.
void make_room(int kind = area_kind::room, int floor = 71) {
  install_level(default_level_record());
  reset_dungeon_state();
  reset_test_map(30);
  paint_map_text(5, 5, R"(
##########
#........#
#........#
#........#
#........#
#........#
#........#
#........#
#........#
##########)",
                 {14, floor, kind, 1});
  add_to_areas(1, 9, 14, 1, 5, 5, 14, 14, kind, 64, 0, 0);
  areas[1].exit_cells = 1;
}

// The room's blocks as text: '#' wall, 'a' block a, 'b' block b, '.' any other floor.
std::string floor_text(int a, int b) {
  std::string text;
  for (int y = 5; y <= 14; ++y) {
    for (int x = 5; x <= 14; ++x) {
      const int block = map_cells(x, y).block;
      text += block <= 50 ? '#' : block == a ? 'a' : block == b ? 'b' : '.';
    }
    text += '\n';
  }
  return text;
}

LocationSpec centre_furniture(int furniture) {
  LocationSpec spec{};
  spec.stuff_type = stuff_type::furniture;
  spec.stuff_id = narrow<uint16_t>(furniture);
  spec.spot_mode = 3;
  spec.chance = constant_dice(100);
  spec.amount = constant_dice(1);
  return spec;
}

void install_content(const ContentRecord& content) {
  contents.clear();
  contents.resize_to(1);
  contents[1] = content;
}

TEST(OneOfGroup, ThreeEligibleEntriesUseExactlyOneChosenByOneDrawOfThree) {
  const int kinds[] = {26, 12, 28};  // table, chest, altar
  for (uint32_t seed : {1u, 2u, 3u, 17u, 4242u, 99991u}) {
    make_room();
    ContentRecord content{};
    for (int i = 1; i <= 3; ++i) {
      LocationSpec& entry = content.stuff_list[i];
      entry = centre_furniture(kinds[i - 1]);
      entry.grouped = 1;
      entry.group_start = i == 1;
      entry.group_end = i == 3;
    }
    install_content(content);
    LocationSpec spec{};
    spec.area = 1;
    // Before the group: entry lock, secret entry, statues, pillars and light
    // draw one percent each; then the group draws its one random_int(3).
    rand_seed = seed;
    for (int draw = 1; draw <= 5; ++draw) random_percent();
    const int expected = random_int(3) + 1;
    rand_seed = seed;
    add_content_stuff(1, spec, 0);
    int placed = 0, placed_kind = 0;
    for (int x = 6; x <= 13; ++x)
      for (int y = 6; y <= 13; ++y)
        if (map_cells(x, y).furniture != 0) {
          ++placed;
          placed_kind = map_cells(x, y).furniture;
        }
    EXPECT_EQ(placed, 1) << "seed " << seed;
    EXPECT_EQ(placed_kind, kinds[expected - 1]) << "seed " << seed;
    for (int i = 1; i <= 3; ++i) {
      const LocationSpec& entry = contents[1].stuff_list[i];
      EXPECT_EQ(entry.group_choice, i == expected ? 1 : 0) << "seed " << seed << " entry " << i;
      EXPECT_EQ(dice_is_set(entry.chance), i == expected) << "seed " << seed << " entry " << i;
    }
    EXPECT_EQ(areas[1].content, 1);
    EXPECT_EQ(contents[1].placed_on_level, 1);
  }
}

TEST(DoorsToMimics, DrawsOncePerActiveCellAndHidesOnlyInSecretDoors) {
  make_room();
  paint_map_text(9, 4, ".");  // a secret door joins floors on both sides
  paint_map_text(9, 5, "S");
  paint_map_text(5, 9, "+");
  const uint32_t seed = 31;
  rand_seed = seed;
  for (int cell = 1; cell <= 30 * 30; ++cell) random_percent();
  const uint32_t after_every_cell = rand_seed;
  rand_seed = seed;
  doors_to_mimics(0, 100, 7, 0, true);
  EXPECT_EQ(rand_seed, after_every_cell);
  EXPECT_EQ(int{map_cells(9, 5).hidden_being}, 7);  // by value: the field is unaligned
  EXPECT_EQ(int{map_cells(5, 9).hidden_being}, 0);
  // Without the secret-door rule a closed unlocked door takes the mimic.
  doors_to_mimics(0, 100, 8, 0, false);
  EXPECT_EQ(int{map_cells(5, 9).hidden_being}, 8);
}

TEST(FloorMotifs, CheckerboardTurnsEveryOtherCellOfTheCentreFloorLight) {
  make_room(area_kind::room, 53);
  map_cells(6, 6).block = 67;  // another floor stays as it is
  checker_area_floors(1);
  EXPECT_EQ(floor_text(53, 54), R"(##########
#.bababab#
#babababa#
#abababab#
#babababa#
#abababab#
#babababa#
#abababab#
#babababa#
##########
)");
}

TEST(FloorMotifs, CheckerboardTakesTheNextBlockWhenItIsAFloor) {
  struct Case {
    int centre, odd_cells;
  };
  const Case cases[] = {
      {54, 55},  // a light centre (left by a floor shift) pairs with the next dark floor
      {64, 65},  // the last natural floor pairs with the first built one
      {96, 96},  // block 97 names no floor: the area stays as it is
  };
  for (const Case& c : cases) {
    make_room(area_kind::room, c.centre);
    checker_area_floors(1);
    EXPECT_EQ(map_cells(6, 7).block, c.odd_cells) << "centre " << c.centre;
    EXPECT_EQ(map_cells(7, 7).block, c.centre) << "centre " << c.centre;
  }
}

TEST(FloorMotifs, UnifyGivesTheWholeRoomTheFirstDarkBuiltFloorOfItsInside) {
  make_room(area_kind::room, 72);  // light floor everywhere
  map_cells(6, 6).block = 57;      // a natural floor is never taken
  map_cells(6, 9).block = 67;      // the first dark built floor, scanning x outer
  map_cells(8, 6).block = 69;
  unify_area_floors(1);
  EXPECT_EQ(floor_text(67, 0), R"(##########
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
##########
)");
}

TEST(FloorMotifs, ShiftLowersDarkFloorsOfTemplateAreasOnly) {
  struct Case {
    int kind, floor, expected;
  };
  const Case cases[] = {
      {area_kind::special, 67, 66}, {area_kind::vault, 83, 82}, {area_kind::vault, 84, 84},
      {area_kind::vault, 51, 51},   {area_kind::room, 67, 67},
  };
  for (const Case& c : cases) {
    make_room(c.kind, c.floor);
    shift_area_floors(1);
    EXPECT_EQ(map_cells(8, 8).block, c.expected) << "kind " << c.kind << " floor " << c.floor;
  }
}

TEST(ContentLight, AnAreaOutsideTheTableIsFatal) {
  const auto folder = std::filesystem::temp_directory_path() / "dungeon_contents";
  std::filesystem::create_directories(folder);
  program_folder = folder.string() + "/";
  user_folder = program_folder;
  std::string shown;
  set_message_box_handler([&shown](const std::string& text) { shown += text; });
  shutting_down = false;
  make_room();
  LocationSpec spec{};
  spec.area = 100;  // the table has slots 1..99
  add_content_light(spec, 1);
  set_message_box_handler(nullptr);
  EXPECT_TRUE(shutting_down);
  shutting_down = false;
  EXPECT_EQ(shown.rfind("Area-index (100) out of bounds! (areas: 99)", 0), 0u) << shown;
}

}  // namespace
