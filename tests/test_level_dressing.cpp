// The shipped data dresses the generated levels: over a few seeds of levels
// 3, 4, 6 and 8 every content is placed somewhere, each level's forced
// content is placed, and locks, mimics and dimmed lights appear.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "shipped_data.h"

namespace {

TEST(LevelDressing, EveryContentLocksMimicsAndDimmedLightsAppearOnTheGeneratedLevels) {
  // Without the built data files the test is skipped rather than failed, so a build that lacks the
  // game data still passes.
  if (!load_shipped_data("dungeon_level_dressing")) GTEST_SKIP() << "the game data files are not built";
  // placed gathers content codes over all levels and seeds, placed_on_level keeps them per level
  // for the forced-content check, and seen tallies the three map features over every run.
  std::set<std::string> placed;
  std::map<int, std::set<std::string>> placed_on_level;
  std::map<std::string, long> seen;
  for (int level : {3, 4, 6, 8}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      error_log.clear();
      // Seeds step by 6007, from 6007 up to 120140, so the twenty runs of a level differ;
      // error_log is emptied before each generation.
      ASSERT_TRUE(generate_shipped_dungeon(level, seed * 6007u)) << "level " << level << " seed " << seed;
      // Area indices start at 1, and a content index of 0 marks an area left undressed.
      for (int i = 1; i <= areas.highest(); ++i)
        if (areas[i].content != 0) {
          placed.insert(contents[areas[i].content].content_code.str());
          placed_on_level[level].insert(contents[areas[i].content].content_code.str());
        }
      for (int x = 1; x <= map_size; ++x)
        for (int y = 1; y <= map_size; ++y) {
          const MapCell& cell = map_cells(x, y);
          // The tallies only need to be nonzero overall, so one locked door on any level and seed
          // is enough.
          if (cell.furniture == furniture::door_locked && cell.lock_level != 0) ++seen["locked door"];
          if (cell.furniture == furniture::door_secret && cell.hidden_being != 0) ++seen["mimic"];
          if (cell.furniture >= 4 && cell.furniture <= 7 && cell.furniture_state == 1) ++seen["dimmed light"];
        }
    }
    // Forced slots run 1..20 with 0 for an empty slot; each forced content must appear among this
    // level's placements in at least one of its twenty seeds.
    for (int slot = 1; slot <= 20; ++slot)
      if (const int forced = level_table[level].forced_contents[slot]; forced != 0) {
        EXPECT_TRUE(placed_on_level[level].count(contents[forced].content_code.str()))
            << "forced " << contents[forced].content_code.str() << " never placed on level " << level;
      }
  }
  // Every content from 1 to the highest must turn up on some level; one never placed in any of the
  // eighty runs fails here.
  for (int i = 1; i <= contents.highest(); ++i)
    EXPECT_TRUE(placed.count(contents[i].content_code.str())) << contents[i].content_code.str() << " never placed";
  // Reading seen[what] inserts 0 for a feature never found, so a missing feature fails the check
  // instead of being passed over.
  for (const char* what : {"locked door", "mimic", "dimmed light"}) EXPECT_GT(seen[what], 0) << what;
}

}  // namespace
