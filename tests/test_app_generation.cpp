// The window's generation commands on the shipped game data, without a
// window: "Generate dungeon" with its busy set and its one level draw, the
// panel's refusal and its single kind, step mode, and mass runs ended by Esc.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Desktop_Shell.h"
#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Generation_Commands.h"
#include "Map_View_Commands.h"
#include "Mass_Run.h"
#include "GAME_Dungeon.h"
#include "Settings_Panel.h"
#include "Status_Text.h"
#include "Seed_Commands.h"
#include "Step_Mode.h"
#include "Window_State.h"
#include "finished_map.h"

namespace fs = std::filesystem;

namespace {

// The window's start-up on the build's data, once per program; the program
// folder then moves to a scratch folder so exports and logs leave the build alone.
bool window_started(WindowState& started) {
  // The lambda runs only on the first call, so start-up happens once per test program. Later calls
  // return the first result and leave their argument untouched, which is why the fixture keeps one
  // static `started` state. The environment variable is set before `start_window`, so loading
  // reads the build's data folder.
  static const bool ok = [&started] {
    // The last argument 1 overwrites any value already in the environment, so the data always
    // comes from TEST_PROGRAM_FOLDER.
    setenv("DUNGEON_PROGRAM_FOLDER", TEST_PROGRAM_FOLDER, 1);
    // Message boxes go to standard error, so no dialog can stop a test run. The fatal-report test
    // swaps this handler and puts it back at its end.
    set_message_box_handler([](const std::string& text) { std::cerr << text << "\n"; });
    const bool loaded = start_window(started);
    // The process id in the folder name keeps two test programs running at once from sharing
    // exports or logs.
    const fs::path scratch = fs::temp_directory_path() / ("app_generation_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // The folders are reassigned only after `start_window` has returned, so loading still read the
    // build's data. Every later export, log and restart writes under the scratch folder instead.
    program_folder = scratch.string() + "/";
    user_folder = program_folder;
    return loaded;
  }();
  return ok;
}

// Counts every entry in the export folder, whatever its kind, and gives 0 when the folder does not
// exist yet.
size_t exported_maps() {
  size_t count = 0;
  if (fs::exists(export_folder()))
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(export_folder())) ++count;
  return count;
}

// One start-up is shared by all tests. Each test gets a fresh `state` that copies the saved
// levels, saved dungeon and panel out of it, so changes made by one test do not reach the next
// through the fixture.
class AppGeneration : public testing::Test {
 protected:
  static void SetUpTestSuite() { loaded = window_started(started); }
  // By this point `program_folder` names the scratch folder, so only that folder is removed, never
  // the build's data.
  static void TearDownTestSuite() { fs::remove_all(program_folder); }
  void SetUp() override {
    // Without loaded data every test here is skipped, not failed.
    if (!loaded) GTEST_SKIP() << "no game data built";
    // Exports start from an empty folder, so `exported_maps` counts only this test's files.
    fs::remove_all(export_folder());
    state.saved_levels = started.saved_levels;
    state.saved_dungeon = started.saved_dungeon;
    state.panel = started.panel;
    state.export_size_index = 0;
    display_picture.set_size(128, 128);
  }
  void TearDown() override {
    // Custom settings are switched off after each test, so the next test does not start with them
    // on. The mass-run test's desktop opener is cleared on the following line.
    if (loaded) use_custom_settings(state, false);
    set_desktop_opener(nullptr);
  }

  static inline WindowState started;
  static inline bool loaded = false;
  WindowState state;
};

TEST_F(AppGeneration, StartUpShowsLevelThreeOnADisabledPanelAndABlankPresetList) {
  EXPECT_EQ(started.saved_levels.size(), 12u);
  // Panel rows 1 to 9, one per area kind, must match level 3's dungeon values.
  for (int kind = 1; kind <= 9; ++kind) EXPECT_EQ(started.panel[kind], kind_values(level_table[3].dungeon, kind));
  for (const std::string& name : settings_panel_names()) EXPECT_FALSE(is_enabled(started, name)) << name;
  EXPECT_EQ(started.presets.size(), 1u);
  EXPECT_EQ(started.selected_preset, 0);
}

TEST_F(AppGeneration, GenerateDrawsTheLevelChoiceThenBuildsWithTheBusySetDisabled) {
  // For each seed the test first repeats by hand the single `random_int(4)` draw that picks the
  // level. It then restores the seed and checks that `generate_dungeon` consumed exactly that draw
  // and built `generated_levels[choice]`.
  for (const uint32_t seed : {1u, 2u, 3u, 40u}) {
    rand_seed = seed;
    const int choice = random_int(4);
    const uint32_t after_choice = rand_seed;

    std::vector<std::string> enabled_while_busy;
    std::string status_while_busy;
    // The refresh hook runs while the command is busy. It records the status text and every
    // control enabled at that moment, and both are checked once the command returns.
    state.hooks.refresh = [&] {
      status_while_busy = state.status;
      for (const ControlState& control : state.controls)
        if (control.enabled) enabled_while_busy.push_back(control.name);
    };
    // Both step buttons are switched on beforehand, so the test can show that generating leaves
    // them off afterwards.
    set_enabled(state, "Step_Button", true);
    set_enabled(state, "FinalizeStep_Button", true);
    rand_seed = seed;
    ASSERT_TRUE(generate_dungeon(state));
    EXPECT_EQ(state.map_seed, seed);
    EXPECT_EQ(uint32_t(engine_state.generation_seed), after_choice) << "exactly one draw before the level is built";
    EXPECT_EQ(current_level.level_index, generated_levels[choice]);
    EXPECT_EQ(finished_level_problem(), "");

    EXPECT_EQ(status_while_busy, please_wait_text);
    // The message is built only when the expectation fails, so `front()` is read only when the
    // vector is not empty.
    EXPECT_TRUE(enabled_while_busy.empty()) << enabled_while_busy.front();
    EXPECT_EQ(state.status, "") << "the map replaced the waiting text";
    // The busy set must be enabled again afterwards, except the two step buttons and the
    // secret-door check box, which stay off in this state.
    for (const std::string& name : busy_set_names)
      EXPECT_EQ(is_enabled(state, name), name != "Step_Button" && name != "FinalizeStep_Button" &&
                                             name != "VttSecretDoors_CheckBox")
          << name;
  }
}

// A lock level out of a byte's range, as edited settings could make it: the
// range error names where it happened and the value that caused it.
TEST_F(AppGeneration, ARangeErrorNamesTheLevelSeedDataFileAndTheValueOutOfRange) {
  // The shipped record is copied so it can be restored whatever the loop below throws.
  const LevelRecord shipped = level_table[4];
  // A lock chance of 100 makes a lock roll likely. A difficulty of 2d250+5 rolls 2+5=7 up to
  // 500+5=505, which is past a byte's 255.
  level_table[4].dungeon.lock_chance = 100;
  level_table[4].dungeon.lock_difficulty = parse_dice("2d250+5");
  state.fixed_level = 4;
  std::string message;
  uint32_t seed = 0;
  // Seeds 1 to 20 are tried until one throws. `seed` then holds the seed named in the message. If
  // none throws, the message stays empty, `seed` ends at 21 and the expectation fails.
  while (message.empty() && ++seed <= 20) {
    rand_seed = seed;
    try {
      generate_dungeon(state);
    } catch (const RangeError& error) {
      message = error.what();
    }
  }
  // The record is restored before checking, so a failed check cannot leave the edited level for
  // later tests.
  level_table[4] = shipped;
  EXPECT_EQ(message, "Range check error on level-index 4 with seed " + std::to_string(seed) + " (data file \"" +
                         game_data_file_name() +
                         "\"): lock_difficulty rolls 7 to 505 on level-index 4, but the value is kept in a byte "
                         "(0..255)");
}

TEST_F(AppGeneration, RefusedCustomSettingsStopGenerateBeforeAnythingIsDisabled) {
  use_custom_settings(state, true);
  state.panel = PanelValues{};
  // `map_size` is set to 0 first, so a map built in spite of the refusal would show as a non-zero
  // size.
  map_size = 0;
  rand_seed = 9;
  EXPECT_FALSE(generate_dungeon(state));
  EXPECT_EQ(state.status, no_area_chances_text);
  EXPECT_EQ(map_size, 0) << "no map is built";
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(is_enabled(state, "GenerateDungeon_Button"));
}

TEST_F(AppGeneration, ASingleRoomKindBuildsAMapOfRoomsOnly) {
  use_custom_settings(state, true);
  state.panel = PanelValues{};
  // Only the room row is filled in. Every other kind keeps the empty panel's values.
  state.panel[area_kind::room] = {5, 0, 3};
  for (const int level : {3, 4, 6, 8}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    state.fixed_level = level;
    rand_seed = 12;
    ASSERT_TRUE(generate_dungeon(state));
    // The level table holds the room row as 5, 100, 0 after generation, while the panel still
    // shows 5, 0, 3.
    EXPECT_EQ(kind_values(level_table[level].dungeon, area_kind::room), (KindValues{5, 100, 0}));
    EXPECT_EQ(state.panel[area_kind::room], (KindValues{5, 0, 3}));
    // The free choice takes rooms only: no circular, ellipse, polygon,
    // tunnel or cave area. Joining corridors and the template areas of the
    // level's contents may still be added.
    int rooms = 0;
    // Areas are numbered from 1, and `area_counter` is one past the last area built.
    for (int area = 1; area < dungeon.area_counter; ++area) {
      const int kind = areas[area].kind;
      rooms += kind == area_kind::room;
      EXPECT_FALSE(kind >= area_kind::circular && kind <= area_kind::cave) << "area " << area << " of kind " << kind;
    }
    EXPECT_GT(rooms, 4);
  }
}

// Scans every cell from 1 to `map_size` on both axes and stops at the first non-zero stencil
// value.
bool stencil_is_clear() {
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y)
      if (stencil_layer(x, y) != 0) return false;
  return true;
}

TEST_F(AppGeneration, StepModeShowsTheFirstAreaAtOnceAndEndsWhenNoMarkIsLeft) {
  rand_seed = 31;
  ASSERT_TRUE(start_step_mode(state));
  // A counter of 2 means area 1 was built by `start_step_mode` itself.
  EXPECT_EQ(dungeon.area_counter, 2) << "one step was made";
  EXPECT_TRUE(stencil_is_clear()) << "the first area shows without the trial shape";
  EXPECT_EQ(dungeon.current_x, 0);
  EXPECT_TRUE(step_mode_active);
  EXPECT_TRUE(is_enabled(state, "Step_Button"));
  EXPECT_TRUE(is_enabled(state, "FinalizeStep_Button"));
  EXPECT_EQ(state.focus_request, "Step_Button");

  int steps = 1;
  while (step_dungeon(state)) ASSERT_LT(++steps, 5000) << "the marks never run out";
  EXPECT_GT(dungeon.area_counter, 10);
  EXPECT_FALSE(is_enabled(state, "Step_Button"));
  EXPECT_FALSE(is_enabled(state, "FinalizeStep_Button")) << "an exhausted dungeon can no longer be finalized";
}

TEST_F(AppGeneration, FinalizedStepModeIsAFinishedMap) {
  rand_seed = 32;
  ASSERT_TRUE(start_step_mode(state));
  // The result of each step is ignored, so stepping may run out of marks before 40 steps.
  // Finalizing must work either way.
  for (int step = 0; step < 40; ++step) step_dungeon(state);
  ASSERT_TRUE(finalize_step_mode(state));
  EXPECT_FALSE(step_mode_active);
  EXPECT_FALSE(is_enabled(state, "Step_Button"));
  EXPECT_FALSE(is_enabled(state, "FinalizeStep_Button"));
  EXPECT_TRUE(stencil_is_clear());
  // The dungeon and its furniture as a generation leaves them; counting the
  // areas' cells is no part of step mode's finalization.
  EXPECT_EQ(finished_map_problem(), "");
}

// Step mode grows a dungeon by hand past any dig step limit: at 255 areas
// it stops growing, and the map can still be finalized.
TEST_F(AppGeneration, StepModeStopsAtTheLastAreaNumberAndCanStillBeFinalized) {
  // Seed 1 lasts long enough to reach the area limit, as the assertion below requires.
  rand_seed = 1;
  ASSERT_TRUE(start_step_mode(state));
  int steps = 1;
  while (step_dungeon(state)) ASSERT_LT(++steps, 5000);
  // `area_counter` is one past the last area, so subtracting 1 gives the number built.
  const int areas_built = dungeon.area_counter - 1;
  ASSERT_GE(areas_built, step_mode_area_limit) << "this seed reaches the limit (the marks last)";
  EXPECT_LE(areas_built, 255);
  EXPECT_FALSE(is_enabled(state, "Step_Button"));
  // Unlike a dungeon whose marks ran out, a dungeon stopped at the area limit can still be
  // finalized.
  EXPECT_TRUE(is_enabled(state, "FinalizeStep_Button"));
  EXPECT_EQ(state.map_label, step_map_label(dungeon.dig_step, areas_built));
  EXPECT_FALSE(step_dungeon(state)) << "another step does nothing";
  ASSERT_TRUE(finalize_step_mode(state));
  EXPECT_FALSE(shutting_down);
  EXPECT_LE(dungeon.area_counter - 1, 255);
  EXPECT_EQ(finished_map_problem(), "");
}

// Settings that can never reach the level's area count end in a fatal
// report that says so; the generator then starts again and the next map is
// sound.
TEST_F(AppGeneration, FatalReportNamesTheAreaCountAndTheRestartedGeneratorMakesAGoodMap) {
  std::vector<std::string> boxes;
  // Message boxes are collected here so the test can read the fatal report's text.
  set_message_box_handler([&boxes](const std::string& text) { boxes.push_back(text); });
  use_custom_settings(state, true);
  state.panel = PanelValues{};
  // Only corridors and rooms are offered, each at most 50 with chance 100 and third value 1. The
  // assertions below show this cannot reach the level's area count.
  state.panel[area_kind::corridor] = {50, 100, 1};
  state.panel[area_kind::room] = {50, 100, 1};
  rand_seed = 5;
  EXPECT_FALSE(generate_dungeon(state));
  ASSERT_TRUE(shutting_down);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& report = boxes[0];
  for (const std::string& part : {"level-index " + std::to_string(current_level.level_index),
                                  std::string(" attempts reached "), std::string(" areas the level requires"),
                                  std::string("chances or maxima are too low")})
    EXPECT_NE(report.find(part), std::string::npos) << part << " in: " << report;
  // The window's version of the report leaves out the "Shutting down!" text.
  EXPECT_EQ(fatal_report_for_window(report).find("Shutting down!"), std::string::npos);

  // The restart sets the folders again, so the scratch path is kept here and put back afterwards.
  // This keeps later writes out of the build's data. The error log from the failed run is cleared
  // as well.
  const std::string scratch = program_folder;
  ASSERT_TRUE(restart_after_fatal_report(state));
  program_folder = user_folder = scratch;
  error_log.clear();
  EXPECT_FALSE(shutting_down);
  EXPECT_FALSE(state.busy);
  EXPECT_TRUE(is_enabled(state, "GenerateDungeon_Button"));
  EXPECT_TRUE(is_enabled(state, "UseCustomSettings_CheckBox"));
  EXPECT_EQ(state.status, restarted_text);
  EXPECT_EQ(state.map_label, restarted_label);
  EXPECT_EQ(state.panel[area_kind::room], (KindValues{50, 100, 1})) << "the panel keeps the user's values";
  // A second restart with no fatal report pending returns false.
  EXPECT_FALSE(restart_after_fatal_report(state)) << "nothing to restart now";

  use_custom_settings(state, false);
  ASSERT_TRUE(generate_dungeon(state));
  EXPECT_EQ(finished_map_problem(), "");
  // The good map raises no further message box.
  EXPECT_TRUE(boxes.size() == 1u);
  set_message_box_handler([](const std::string& text) { std::cerr << text << "\n"; });
}

TEST_F(AppGeneration, MassRunExportsEveryMapUntilEscIsSeen) {
  struct Case {
    int count;
    // When 0, no map's number ever matches `generate_tag`, so the run is never cancelled.
    int esc_during;  // map during which Esc is pressed, 0 never
    size_t maps;
    const char* ending;
  };
  // Esc during map 3 of 10 stops the run after map 3, and 3 maps are exported. With no Esc, 2 of 2
  // end with the done text. Esc during the last map still reports cancelled, though both maps are
  // exported.
  const Case cases[] = {{10, 3, 3, cancelled_text}, {2, 0, 2, done_text}, {2, 2, 2, cancelled_text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " maps, Esc during map " << c.esc_during);
    fs::remove_all(export_folder());
    std::vector<std::string> opened, shown;
    set_desktop_opener([&opened](const std::string& item, const std::string&) {
      opened.push_back(item);
      return true;
    });
    state.mass_count = c.count;
    // Each refresh during the run checks that the mass button stays disabled.
    state.hooks.refresh = [&] { EXPECT_FALSE(is_enabled(state, "MassGenerate_Button")); };
    // Message processing happens once per map, as the size check below shows. Setting `mass_tag`
    // to 0 there is how a key press on Esc is modelled.
    state.hooks.process_messages = [&] {
      shown.push_back(state.status);
      if (state.generate_tag == c.esc_during) state.mass_tag = 0;
    };
    rand_seed = 77;
    mass_generate(state);
    EXPECT_EQ(exported_maps(), c.maps);
    EXPECT_EQ(state.status, c.ending);
    // The opener must be called exactly once, with the export folder.
    EXPECT_EQ(opened, std::vector<std::string>{export_folder()}) << "the export folder is opened first";
    ASSERT_EQ(shown.size(), c.maps);
    EXPECT_EQ(shown.back(), mass_progress_text(int(c.maps), c.count)) << "the display shows progress, not maps";
    EXPECT_EQ(state.mass_tag, 0);
    EXPECT_EQ(state.generate_tag, 0);
    EXPECT_TRUE(is_enabled(state, "MassGenerate_Button"));
    EXPECT_FALSE(state.busy);
  }
}

}  // namespace
