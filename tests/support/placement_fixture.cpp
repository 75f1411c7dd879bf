#include "placement_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Stuff.h"
#include "level_fixture.h"
#include "map_text.h"

void PlacementFixture::SetUp() {
  char pattern[] = "/tmp/placement_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  program_folder = folder_ + "/";
  user_folder = program_folder;
  LevelRecord level = default_level_record();
  level.level_map_size = 30;
  install_level(level);
  reset_test_map(30);
  furniture_tiles.clear();
  contents.clear();
  portals.clear();
  error_log.clear();
  shutting_down = false;
  engine_state.arrival_portal = 0;
  engine_state.arrival_kind = 0;
  set_message_box_handler([this](const std::string& text) { shown_.push_back(text); });
  rand_seed = seed_;
}

void PlacementFixture::TearDown() {
  set_message_box_handler({});
  error_log.clear();
  shutting_down = false;
  contents.clear();
  portals.clear();
  engine_state.arrival_portal = 0;
  engine_state.arrival_kind = 0;
  program_folder.clear();
  user_folder.clear();
  std::filesystem::remove_all(folder_);
}
