// Level set-up and creation: the acceptance threshold, the fatal reports, a
// forced area that is struck after failing, and the per-area steps of the
// creation (re-coloured areas, prison-cell doors).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "level_fixture.h"
#include "map_text.h"

namespace {

TEST(AcceptanceThreshold, RoundsThreeTenthsWithHalvesToEven) {
  struct Case {
    int dig_steps;
    long long threshold;
  };
  const Case cases[] = {{0, 0}, {5, 2}, {10, 3}, {15, 4}, {25, 8}, {95, 29},
                        {100, 30}, {175, 53}, {195, 59}, {255, 76}};
  for (const Case& c : cases)
    EXPECT_EQ(acceptance_threshold(c.dig_steps), c.threshold) << "dig_steps " << c.dig_steps;
}

// Captures fatal messages and keeps the error log out of the build.
class LevelBuild : public testing::Test {
 protected:
  void SetUp() override {
    const auto folder = std::filesystem::temp_directory_path() / "dungeon_level_build";
    std::filesystem::create_directories(folder / "Data");
    program_folder = folder.string() + "/";
    user_folder = program_folder;
    shutting_down = false;
    error_log.clear();
    set_message_box_handler([this](const std::string& text) { shown += text; });
    install_templates({});
  }
  void TearDown() override {
    set_message_box_handler(nullptr);
    shutting_down = false;
  }
  // Installs the record as level 3 and sets it up as the generation does.
  bool set_up(const LevelRecord& level, uint32_t seed) {
    install_level(level);
    engine_state.destination_level = level.level_index;
    rand_seed = seed;
    return setup_level(1);
  }
  std::string shown;
};

TEST_F(LevelBuild, NoDigStepsIsAcceptedButBuildsNothingAndIsFatal) {
  LevelRecord level = default_level_record();
  level.dungeon.dig_steps = 0;
  EXPECT_FALSE(set_up(level, 77));
  EXPECT_TRUE(shutting_down);
  EXPECT_EQ(shown.rfind("Could not create level! (Level-index 3, seed ", 0), 0u) << shown;
}

TEST_F(LevelBuild, ForcedAreaThatCannotBeBuiltIsStruckLateAndTheLevelStillBuilds) {
  LevelRecord level = default_level_record();
  level.level_map_size = 40;
  level.dungeon.dig_steps = 12;
  // A vault with no templates loaded can never be built: the attempts fail
  // until attempt 900 strikes it from the record's force list.
  level.dungeon.force_area[2] = area_kind::vault;
  level.dungeon.force_count[2] = constant_dice(1);
  EXPECT_TRUE(set_up(level, 5));
  EXPECT_FALSE(shutting_down);
  EXPECT_EQ(current_level.dungeon.force_area[2], 0);
  EXPECT_GT(dungeon.area_counter, 1);
  // The creation wrote the record back, so the strike stays for next time.
  EXPECT_EQ(level_table[3].dungeon.force_area[2], 0);
  EXPECT_EQ(level_table[3].creation_seed, current_level.creation_seed);
}

TEST_F(LevelBuild, ForcedAreaStillFailingWhenTheLastAttemptIsRejectedIsFatal) {
  LevelRecord level = default_level_record();
  // A small map never reaches 30 areas, so every attempt fails; the last
  // message of a forced area is the one reported.
  level.level_map_size = 24;
  level.dungeon.force_area[2] = area_kind::vault;
  level.dungeon.force_count[2] = constant_dice(1);
  EXPECT_FALSE(set_up(level, 9));
  EXPECT_TRUE(shutting_down);
  EXPECT_EQ(shown.rfind("Could not create all force areas on level-index 3 with seed ", 0), 0u)
      << shown;
  EXPECT_NE(shown.find("! Stuck on creating area 9: vault."), std::string::npos) << shown;
}

TEST_F(LevelBuild, IllegalDestinationIsFatalAndEndsTheProgramWithAFailure) {
  install_level(default_level_record());
  for (int destination : {0, 4}) {
    engine_state.destination_level = static_cast<uint16_t>(destination);
    EXPECT_EXIT(
        {
          set_message_box_handler([](const std::string& text) { std::cerr << text; });
          setup_level(1);
        },
        testing::ExitedWithCode(1),
        "Illegal level-index " + std::to_string(destination) + " \\(high 3\\)!");
  }
}

TEST_F(LevelBuild, AStoredLevelIsAFatalReportThatSaysWhatItIs) {
  LevelRecord level = default_level_record();
  level.stored_size = 5000;
  EXPECT_FALSE(set_up(level, 3));
  EXPECT_TRUE(shutting_down);
  EXPECT_EQ(shown.rfind("Level-index 3 is a stored level (stored size 5000), which cannot be restored", 0), 0u)
      << shown;
}

// A hand-made area of the given kind: an 8 x 8 rectangle of wall around
// 6 x 6 floor, dark floor (71) on even columns and light (72) on odd ones.
struct RethemeCase {
  const char* what;
  int kind;
  int cell_count;
  int exits;
  int secret_links;
  bool block_colors;
  bool changes;
};

void make_area(const RethemeCase& c) {
  install_level(default_level_record());
  reset_dungeon_state();
  reset_test_map(20);
  paint_map_text(5, 5, R"(
########
#......#
#......#
#......#
#......#
#......#
#......#
########)",
                 {14, 71, c.kind, 1});
  for (int x = 6; x <= 11; x += 2)
    for (int y = 6; y <= 11; ++y) map_cells(x, y).block = 72;
  add_to_areas(1, 8, 12, 1, 5, 5, 12, 12, c.kind, c.cell_count, 0, 0);
  areas[1].exit_cells = c.exits;
  areas[1].secret_link_count = c.secret_links;
}

TEST(RethemeArea, OnlyBuiltRoomsOfMoreThan35CellsTakeAVaultThemeKeepingFloorShades) {
  const RethemeCase cases[] = {
      {"corridor", area_kind::corridor, 36, 1, 0, true, false},
      {"tunnel", area_kind::tunnel, 36, 1, 0, true, false},
      {"cave", area_kind::cave, 36, 1, 0, true, false},
      {"special", area_kind::special, 36, 1, 0, true, false},
      {"vault", area_kind::vault, 36, 1, 0, true, false},
      {"35 cells", area_kind::room, 35, 1, 0, true, false},
      {"secret link", area_kind::room, 36, 1, 1, true, false},
      {"colours off", area_kind::room, 36, 1, 0, false, false},
      {"room of 36", area_kind::room, 36, 1, 0, true, true},
      {"ellipse", area_kind::ellipse, 50, 1, 0, true, true},
  };
  for (const RethemeCase& c : cases) {
    make_area(c);
    engine_settings.block_colors = c.block_colors;
    // Seed 3's first percent draw is at most 85: one exit always passes.
    rand_seed = 3;
    const uint32_t before = rand_seed;
    retheme_area(1);
    engine_settings.block_colors = true;
    EXPECT_EQ(map_cells(5, 5).block, c.changes ? 12 : 14) << c.what;
    EXPECT_EQ(map_cells(7, 6).block, c.changes ? 83 : 71) << c.what;
    EXPECT_EQ(map_cells(6, 6).block, c.changes ? 84 : 72) << c.what;
    if (!c.changes) {
      EXPECT_EQ(rand_seed, before) << c.what << " drew";
    }
  }
}

TEST(RethemeArea, AnAreaWithoutExitsDrawsOnlyItsPairAndIsRefused) {
  make_area({"isolated", area_kind::room, 36, 0, 0, true, false});
  rand_seed = 3;
  random_int(1);
  const uint32_t after_one_draw = rand_seed;
  rand_seed = 3;
  retheme_area(1);
  EXPECT_EQ(rand_seed, after_one_draw);
  EXPECT_EQ(map_cells(7, 6).block, 71);
}

TEST(FindCellZoneDoors, RowsAboveAndBelowComeBeforeTheSideColumns) {
  install_level(default_level_record());
  reset_dungeon_state();
  reset_test_map(20);
  add_to_areas(1, 5, 5, 1, 3, 3, 12, 12, area_kind::vault, 50, 0, 0);
  areas[1].zones[31] = {6, 6, 3, 2};   // cells 6..8 by 6..7
  areas[1].zones[32] = {6, 10, 1, 1};  // cell (6, 10)
  for (Point door : {Point{5, 6}, Point{8, 8}, Point{7, 10}}) {
    map_cells(door.x, door.y).block = 71;
    map_cells(door.x, door.y).furniture = furniture::door_cell;
  }
  find_cell_zone_doors(0);
  EXPECT_EQ(areas[1].cell_zone_doors[31].x, 8);  // below, not the one on the left
  EXPECT_EQ(areas[1].cell_zone_doors[31].y, 8);
  EXPECT_EQ(areas[1].cell_zone_doors[32].x, 7);
  EXPECT_EQ(areas[1].cell_zone_doors[32].y, 10);
  EXPECT_EQ(areas[1].cell_zone_doors[33].x, 0);
}

}  // namespace
