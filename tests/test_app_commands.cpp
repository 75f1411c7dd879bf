// The window's commands without a window: the map view's resize rule, the
// area settings panel with its refusals, presets (names, file format,
// saving, loading, undoing) and the export command's files and folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Cell_Raster.h"
#include "Desktop_Shell.h"
#include "Export_Commands.h"
#include "Files.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Map_View_Commands.h"
#include "Presets.h"
#include "Remembered_Settings.h"
#include "Settings_Panel.h"
#include "Status_Text.h"
#include "Window_State.h"
#include "level_fixture.h"
#include "map_text.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch program folder and a level table of records 1..12 (every one a
// small default level with its own index), as if loaded and saved at start-up.
class AppCommands : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("app_commands_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    program_folder = folder.string() + "/";
    user_folder = program_folder;  // presets and exports go to the scratch folder
    for (int level = 1; level <= 12; ++level) {
      LevelRecord record = default_level_record();
      record.level_index = narrow<uint8_t>(level);
      record.level_map_size = 40;
      record.dungeon.force_area[1] = area_kind::room;
      install_level(record);
      state.saved_levels.push_back(record);
    }
    state.saved_dungeon = level_table[3].dungeon;
    current_level.level_index = 0;
    map_size = 0;
    show_settings_panel(state);
  }
  void TearDown() override {
    set_local_clock(nullptr);
    set_desktop_opener(nullptr);
    fs::remove_all(folder);
  }
  // Chooses a level as a generation command does.
  void choose_level(int level) { current_level.level_index = narrow<uint8_t>(level); }
  // The panel with the given rows from kind 1 on, every other kind 0.
  void set_panel(std::initializer_list<KindValues> rows) {
    state.panel = PanelValues{};
    int kind = 1;
    for (KindValues row : rows) state.panel[kind++] = row;
  }
  std::string preset_file(const std::string& name) { return read_all(fs::path(preset_folder()) / name); }

  fs::path folder;
  WindowState state;
};

TEST_F(AppCommands, MapViewSideIsTheRoomRoundedDownToWholeCellSizes) {
  struct Case {
    int width, height, side;
  };
  // The design size leaves 659 x 682 pixels of room: both round down to 640.
  const Case cases[] = {{1195, 730, 640}, {1295, 830, 640}, {1323, 858, 768}, {1323, 730, 640}, {400, 300, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(resize_map_view(state, c.width, c.height), c.side) << c.width << " x " << c.height;
    EXPECT_EQ(display_picture.width(), c.side);
    EXPECT_EQ(display_picture.height(), c.side);
  }
  EXPECT_EQ(state.status, splash_text()) << "no map yet: the splash is shown";
  for (const int style : {style_kavrel, style_white}) {
    state.options.style = style;
    restyle_map(state);
    EXPECT_EQ(state.status, splash_text()) << "a new style keeps the splash";
    redraw_map(state);
    EXPECT_EQ(state.status, splash_text()) << "so does a map option";
  }
}

// The display picture has a whole number of device pixels per cell at any
// scale, so every cell is equally wide and grid lines are one device pixel.
TEST_F(AppCommands, DisplayPictureHasWholeDevicePixelsPerCell) {
  const struct {
    int view_side;
    double ratio;
    int cells, side;
  } cases[] = {{640, 1.0, 128, 640},  {640, 1.25, 128, 768}, {640, 1.5, 128, 896}, {640, 2.0, 128, 1280},
               {768, 1.25, 128, 896}, {640, 1.25, 100, 800}, {640, 1.25, 0, 800},  {0, 2.0, 128, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(display_side_for(c.view_side, c.ratio, c.cells), c.side)
        << c.view_side << " at " << c.ratio << " for " << c.cells << " cells";
  state.device_pixel_ratio = 1.25;
  resize_map_view(state, 1195, 730);
  EXPECT_EQ(state.map_view_side, 640);
  EXPECT_EQ(display_picture.width(), 768) << "the splash too is drawn in device pixels";
}

TEST_F(AppCommands, BusySetIsDisabledAndRestoredWithoutTheStepButtons) {
  for (const bool custom : {false, true}) {
    state.use_custom_settings = custom;
    set_enabled(state, "Step_Button", true);
    set_enabled(state, "FinalizeStep_Button", true);
    disable_busy_set(state);
    for (const ControlState& control : state.controls) EXPECT_FALSE(control.enabled) << control.name;
    restore_busy_set(state);
    EXPECT_FALSE(state.busy);
    for (const std::string& name : busy_set_names)
      EXPECT_EQ(is_enabled(state, name), name != "Step_Button" && name != "FinalizeStep_Button" &&
                                             name != "VttSecretDoors_CheckBox")
          << name;
    for (const std::string& name : settings_panel_names()) EXPECT_EQ(is_enabled(state, name), custom) << name;
  }
  for (const char* extra : {"WriteVtt_CheckBox", "VttSecretDoors_CheckBox", "WriteKey_CheckBox", "Furniture_CheckBox",
                            "PlayerMap_CheckBox"})
    EXPECT_NE(std::find(busy_set_names.begin(), busy_set_names.end(), extra), busy_set_names.end()) << extra;
  // "VTT secret doors" is usable only while "Also write VTT file" is ticked and usable.
  for (const bool ticked : {true, false}) {
    state.write_uvtt = ticked;
    restore_busy_set(state);
    EXPECT_EQ(is_enabled(state, "VttSecretDoors_CheckBox"), ticked);
  }
  state.write_uvtt = true;
  disable_busy_set(state);
  follow_parent_controls(state);
  EXPECT_FALSE(is_enabled(state, "VttSecretDoors_CheckBox")) << "nor while a command runs";
  EXPECT_EQ(settings_panel_names().size(), 3u + 54u);
  EXPECT_EQ(settings_panel_names()[3], "CorridorChances_Edit");
  EXPECT_EQ(settings_panel_names()[12], "CorridorChances_UpDown");
  EXPECT_EQ(settings_panel_names().back(), "VaultMaxAmount_UpDown");
}

TEST_F(AppCommands, PanelRefusesNoChancesAndJustVaultsAndForcesASingleKindToRepeat) {
  struct Case {
    const char* what;
    PanelValues panel;
    bool accepted;
    const char* status;
    int single_kind;  // the kind whose seq and max the record must change, 0 none
  };
  PanelValues nothing{};
  PanelValues only_rooms{};
  only_rooms[area_kind::room] = {5, 0, 3};
  PanelValues only_vaults{};
  only_vaults[area_kind::vault] = {7, 20, 2};
  PanelValues rooms_and_caves = only_rooms;
  rooms_and_caves[area_kind::cave] = {9, 10, 4};
  const Case cases[] = {{"no chances", nothing, false, no_area_chances_text, 0},
                        {"only rooms", only_rooms, true, "", area_kind::room},
                        {"only vaults", only_vaults, false, just_vaults_text, area_kind::vault},
                        {"two kinds", rooms_and_caves, true, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose_level(4);
    state.panel = c.panel;
    state.status.clear();
    EXPECT_EQ(apply_settings_panel(state), c.accepted);
    EXPECT_EQ(state.status, c.status);
    for (int kind = 1; kind <= 9; ++kind) {
      KindValues expected = c.panel[kind];
      if (kind == c.single_kind) expected = {expected.chance, 100, 0};
      EXPECT_EQ(kind_values(level_table[4].dungeon, kind), expected) << "kind " << kind;
      EXPECT_EQ(state.panel[kind], c.panel[kind]) << "the panel keeps the user's values";
    }
    EXPECT_EQ(kind_values(level_table[3].dungeon, 2), kind_values(state.saved_levels[2].dungeon, 2))
        << "only the chosen level's record is written";
  }
}

TEST_F(AppCommands, PresetNamesAreCleanedForFiles) {
  const std::pair<const char*, const char*> cases[] = {
      {"my:new  map", "mynew map.txt"},   {"Caves.TXT", "Caves.TXT"},   {" \tdeep  < > dark\r\n", "deep dark.txt"},
      {"a/b\\c|d?e*f{g}h%i=j'k\"l", "abcdefghijkl.txt"}, {"rooms.txt.bak", "rooms.txt.bak.txt"},
      {"  ", ""},                         {"?*:", ""},
      {"two\nlines\tand\x1b[31mred\x7f", "twolinesand[31mred.txt"}, {"\n\x01\x02", ""}};
  for (const auto& [typed, file] : cases) EXPECT_EQ(clean_preset_name(typed), file) << typed;
}

TEST_F(AppCommands, PresetLinesGiveChanceSeqAndMax) {
  struct Case {
    const char* text;
    std::vector<KindValues> kinds;
  };
  const Case cases[] = {
      {"050|100|000\r\n", {{50, 100, 0}}},
      {"1|2|3\n4|5|6\r7|8|9", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"12", {{0, 0, 12}}},
      {"1|2", {{1, 2, 0}}},
      {"x|  7|3 \r\n\r\n|255|", {{0, 7, 3}, {0, 0, 0}, {0, 255, 0}}},
      {"\xEF\xBB\xBF 050 |\t100\t| 000 \r\n", {{50, 100, 0}}},
      {"1|2|3\n4|5|6\n7|8|9\n1\n2\n3\n4\n5\n6\n\x01 beyond line nine", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 1},
                                                                      {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5},
                                                                      {0, 0, 6}}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5},
                                          {0, 0, 6}, {0, 0, 7}, {0, 0, 8}, {0, 0, 9}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_preset(c.text, "p.txt"), c.kinds) << c.text;
}

// A preset that cannot be read as one is refused with the file, the line
// and, for a value, the kind, the field and the value.
TEST_F(AppCommands, PresetsOutOfRangeOrNotPlainTextAreRefusedWithFileAndLine) {
  const std::pair<std::string, const char*> cases[] = {
      {"256|0|0", "p.txt: line 1: the corridor chance 256 is outside 0..255"},
      {"0| -1 |0", "p.txt: line 1: the corridor sequence chance -1 is outside 0..255"},
      {"1|2|3\n0|0|999", "p.txt: line 2: the room maximum 999 is outside 0..255"},
      {"1|2|3\r\n4|5|6\r\n99999999999999999999999", "p.txt: line 3: the circular maximum 99999999999999999999999 is"},
      {std::string("\xFF\xFE" "0\0" "5\0" "0\0", 8), "p.txt: line 1 is not plain text (UTF-16 or UTF-32?)"},
      {std::string("050|100|000\r\n\0" "0\0" "5", 17), "p.txt: line 2 is not plain text (UTF-16 or UTF-32?)"},
      {"1|2|3\n\x1b|0|0", "p.txt: line 2 is not plain text (control characters)"},
  };
  for (const auto& [text, message] : cases) {
    try {
      parse_preset(text, "p.txt");
      ADD_FAILURE() << message << ": not refused";
    } catch (const FileRefusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()).rfind(message, 0), 0u) << refusal.what();
    }
  }
}

// What is named like a preset but is none gives a message naming it, and
// changes nothing; so does a preset folder that is a file, on saving.
TEST_F(AppCommands, WhatIsNoPresetFileIsNamedInItsMessage) {
  fs::create_directories(preset_folder());
  const fs::path presets = preset_folder();
  std::ofstream(presets / "huge.txt") << std::string(64 * 1024 + 1, '1');
  std::ofstream(presets / "locked.txt") << "1|2|3\r\n";
  fs::permissions(presets / "locked.txt", fs::perms::none);
  fs::create_directories(presets / "folder.txt");
  ASSERT_EQ(::mkfifo((presets / "pipe.txt").c_str(), 0600), 0);
  fill_presets_list(state);
  const DungeonSettings before = level_table[3].dungeon;
  const std::pair<const char*, const char*> cases[] = {
      {"huge", "huge.txt: it is 65537 bytes long, more than the 65536 bytes"},
      {"locked", "locked.txt: it cannot be read: Permission denied"},
      {"folder", "folder.txt: it is a folder, not a preset file"},
      {"pipe", "pipe.txt: it is not a regular file"},
  };
  for (const auto& [name, message] : cases) {
    if (std::string(name) == "locked" && ::geteuid() == 0) continue;  // root reads it all the same
    int index = 0;
    while (index < static_cast<int>(state.presets.size()) && state.presets[static_cast<size_t>(index)].name != name)
      ++index;
    ASSERT_LT(index, static_cast<int>(state.presets.size())) << name;
    try {
      choose_preset(state, index);
      ADD_FAILURE() << name << ": not refused";
    } catch (const FileRefusal& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(message), std::string::npos) << refusal.what();
    }
    EXPECT_EQ(kind_values(level_table[3].dungeon, 1), kind_values(before, 1)) << name;
  }

  fs::remove_all(presets);
  std::ofstream(folder / "Dungeon_Settings") << "a file, not the folder";
  choose_level(3);
  state.hooks.ask_text = [](const TextQuestion&) { return std::optional<std::string>("x"); };
  try {
    save_settings_as(state);
    ADD_FAILURE() << "saved into a file";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(std::string(error.what()), "Could not create the folder \"" + preset_folder() +
                                             "\": a file of that name is in the way");
  }
}

TEST_F(AppCommands, SaveAsWritesTheAppliedValuesUnderTheCleanedNameAndSelectsIt) {
  std::vector<std::string> asked;
  state.hooks.ask_text = [&asked](const TextQuestion& question) -> std::optional<std::string> {
    asked.push_back(question.caption + "|" + question.prompt + "|" + question.initial);
    return asked.size() == 1 ? "my:new  map" : "Caves.TXT";
  };
  choose_level(6);
  set_panel({{0, 0, 0}, {5, 0, 3}});
  EXPECT_EQ(save_settings_as(state), preset_folder() + "mynew map.txt");
  EXPECT_EQ(state.status, "") << "a single kind with a chance is no refusal";
  std::string expected = "000|000|000\r\n005|100|000\r\n";
  for (int kind = 3; kind <= 9; ++kind) expected += "000|000|000\r\n";
  EXPECT_EQ(preset_file("mynew map.txt"), expected);
  ASSERT_GE(state.selected_preset, 1);
  EXPECT_EQ(state.presets[state.selected_preset].name, "mynew map");

  set_panel({{0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(save_settings_as(state), preset_folder() + "Caves.TXT");
  EXPECT_EQ(state.status, no_area_chances_text) << "a refusal is shown, the preset is saved all the same";
  EXPECT_EQ(files_in(preset_folder()), (std::vector<std::string>{"Caves.TXT", "mynew map.txt"}));
  EXPECT_EQ(state.presets[state.selected_preset].name, "Caves");
  EXPECT_EQ(asked, (std::vector<std::string>{"Save settings|Enter a name for the settings|",
                                             "Save settings|Enter a name for the settings|mynew map"}));
}

// Cancel saves nothing, also while a preset is selected: the preset keeps
// what was saved in it.
TEST_F(AppCommands, SaveAsCancelledSavesNothingWhateverIsSelected) {
  state.hooks.ask_text = [](const TextQuestion&) { return std::optional<std::string>(); };
  choose_level(3);
  EXPECT_EQ(save_settings_as(state), "") << "nothing selected";
  EXPECT_TRUE(files_in(preset_folder()).empty());

  std::ofstream(fs::path(preset_folder()) / "kept.txt") << "1|1|1\r\n";
  fill_presets_list(state);
  state.selected_preset = 1;
  EXPECT_EQ(save_settings_as(state), "") << "a preset selected";
  EXPECT_EQ(preset_file("kept.txt"), "1|1|1\r\n");
  EXPECT_EQ(state.selected_preset, 1);
}

TEST_F(AppCommands, SaveAsBeforeAnyGenerationDoesNothing) {
  bool asked = false;
  state.hooks.ask_text = [&asked](const TextQuestion&) -> std::optional<std::string> {
    asked = true;
    return "name";
  };
  EXPECT_EQ(save_settings_as(state), "");
  EXPECT_FALSE(asked);
  EXPECT_FALSE(fs::exists(preset_folder()));
}

TEST_F(AppCommands, PresetListIsSortedWithoutCaseAndLoadingAShortPresetChangesItsKindsOnly) {
  fs::create_directories(preset_folder());
  std::ofstream(fs::path(preset_folder()) / "three.txt") << "011|012|013\r\n021|022|023\r\n031|032|033\r\n";
  std::ofstream(fs::path(preset_folder()) / "Big.TXT") << "150|0|0\n";
  std::ofstream(fs::path(preset_folder()) / "bad.txt") << "001|001|001\r\n300|0|0\r\n";
  std::ofstream(fs::path(preset_folder()) / "notes.md") << "";
  fill_presets_list(state);
  std::vector<std::string> names;
  for (const PresetEntry& entry : state.presets) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "bad", "Big", "three"}));
  EXPECT_EQ(state.selected_preset, 0);

  const DungeonSettings before = level_table[3].dungeon;
  choose_preset(state, 3);
  for (int kind = 1; kind <= 3; ++kind)
    EXPECT_EQ(kind_values(level_table[3].dungeon, kind), (KindValues{10 * kind + 1, 10 * kind + 2, 10 * kind + 3}));
  for (int kind = 4; kind <= 9; ++kind)
    EXPECT_EQ(kind_values(level_table[3].dungeon, kind), kind_values(before, kind)) << "kind " << kind;
  EXPECT_EQ(state.panel[2], (KindValues{21, 22, 23}));

  choose_preset(state, 2);
  EXPECT_EQ(level_table[3].dungeon.area_chance[1], 150) << "the record keeps a value above 100";
  EXPECT_EQ(state.panel[1].chance, 100) << "the panel shows the spin's top";

  const DungeonSettings loaded = level_table[3].dungeon;
  EXPECT_THROW(choose_preset(state, 1), FileRefusal);
  EXPECT_EQ(kind_values(level_table[3].dungeon, 1), kind_values(loaded, 1)) << "a bad preset changes nothing";
}

TEST_F(AppCommands, UntickingCustomSettingsRestoresTheLevelsAndResetRestoresLevelThree) {
  use_custom_settings(state, true);
  EXPECT_TRUE(is_enabled(state, "SaveSettings_Button"));
  for (int level = 1; level <= 12; ++level) EXPECT_EQ(level_table[level].dungeon.force_area[1], 0);

  fs::create_directories(preset_folder());
  std::ofstream(fs::path(preset_folder()) / "p.txt") << "1|2|3\r\n";
  fill_presets_list(state);
  choose_preset(state, 1);
  choose_level(5);
  set_panel({{9, 9, 9}});
  apply_settings_panel(state);

  use_custom_settings(state, false);
  EXPECT_FALSE(is_enabled(state, "SaveSettings_Button"));
  EXPECT_EQ(state.selected_preset, 0);
  for (int level = 1; level <= 12; ++level) {
    EXPECT_EQ(level_table[level].dungeon.force_area[1], area_kind::room) << level;
    EXPECT_EQ(kind_values(level_table[level].dungeon, 1), kind_values(state.saved_levels[level - 1].dungeon, 1));
  }
  EXPECT_EQ(state.panel[1], kind_values(state.saved_dungeon, 1));

  choose_preset(state, 1);
  reset_settings(state);
  EXPECT_EQ(kind_values(level_table[3].dungeon, 1), kind_values(state.saved_dungeon, 1));
  EXPECT_EQ(state.panel[1], kind_values(state.saved_dungeon, 1));
  EXPECT_EQ(state.selected_preset, 0);
}

TEST_F(AppCommands, ExportNeedsAMapAndNamesMapsOfOneSecondWithCounters) {
  set_local_clock([] { return LocalDateTime{2021, 5, 21, 9, 5, 7, 0}; });
  state.export_size_index = 0;
  EXPECT_EQ(export_map_as_png(state), "");
  EXPECT_FALSE(fs::exists(export_folder())) << "no map: no folder either";

  reset_test_map(4);
  paint_map_text(1, 1, "####\n#..#\n#..#\n####", {1, 65, 2, 1});
  draw_cell_raster();
  for (int i = 0; i < 3; ++i) export_map_as_png(state);
  EXPECT_EQ(files_in(export_folder()), (std::vector<std::string>{"Map_2021-05-21_09-05-07.png",
                                                                 "Map_2021-05-21_09-05-07_2.png",
                                                                 "Map_2021-05-21_09-05-07_3.png"}));
  EXPECT_EQ(state.notice, "Saved Map_2021-05-21_09-05-07_3.png, 640 x 640") << "the label says what was written";
  EXPECT_EQ(export_picture.width(), 640);

  fs::remove_all(export_folder());
  EXPECT_EQ(export_map_as_png(state), export_folder() + "Map_2021-05-21_09-05-07.png")
      << "a deleted export folder is made again";
}

TEST_F(AppCommands, DesktopIsHandedTheProgramFolderTheHelpTextAndTheExportFolder) {
  std::vector<std::pair<std::string, std::string>> opened;
  set_desktop_opener([&opened](const std::string& item, const std::string& working) {
    opened.emplace_back(item, working);
    return true;
  });
  open_program_folder(state);
  EXPECT_FALSE(fs::exists(export_folder())) << "Ctrl+O does not create the export folder";
  open_help(state);
  open_export_folder(state);
  EXPECT_TRUE(fs::is_directory(export_folder()));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {program_folder, export_folder()},
      {program_folder + "Dungeon_Generator.txt", program_folder},
      {export_folder(), export_folder()}};
  EXPECT_EQ(opened, expected);

  // A desktop without an opener for the item: the warning names its path.
  std::vector<std::string> warnings;
  state.hooks.warn = [&warnings](const std::string& text) { warnings.push_back(text); };
  set_desktop_opener([](const std::string&, const std::string&) { return false; });
  open_help(state);
  open_export_folder(state);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], cannot_open_text(program_folder + "Dungeon_Generator.txt"));
  EXPECT_NE(warnings[1].find(export_folder()), std::string::npos) << warnings[1];
}

}  // namespace

// The choices kept between runs come back as they were saved; a damaged
// value leaves the default in its place, never an error.
TEST(RememberedSettings, ComeBackAsSavedAndDamagedValuesGiveTheDefaults) {
  WindowState saved;
  saved.options.style = style_kavrel;
  saved.options.grid = false;
  saved.options.grain = true;
  saved.options.furniture = true;
  saved.write_uvtt = true;
  saved.uvtt_secret_doors = true;
  saved.write_key = true;
  saved.export_size_index = 4;
  saved.mass_count = 70;
  WindowState restored;
  restore_remembered(restored, remembered_values(saved));
  EXPECT_EQ(remembered_values(restored), remembered_values(saved));
  EXPECT_EQ(restored.options.style, style_kavrel);
  EXPECT_EQ(restored.export_size_index, 4);
  EXPECT_EQ(restored.mass_count, 70);
  EXPECT_TRUE(is_enabled(restored, "VttSecretDoors_CheckBox")) << "its parent box came back ticked";

  const WindowState defaults;
  const RememberedValues garbage[] = {
      {{"style", "Tabletop RPG purple"}, {"grid", "yes"}, {"export_size", "900"}, {"mass_count", "55"}},
      {{"style", ""}, {"grain", "1"}, {"export_size", "-640"}, {"mass_count", "1000"}},
      {{"style", "\x01\xff"}, {"furniture", "TRUE"}, {"export_size", "896 x 896"}, {"mass_count", "0"}},
      {{"unknown", "true"}, {"write_vtt", ""}, {"export_size", "99999999999999"}, {"mass_count", "abc"}}};
  for (const RememberedValues& values : garbage) {
    WindowState state;
    restore_remembered(state, values);
    EXPECT_EQ(remembered_values(state), remembered_values(defaults)) << values.begin()->second;
  }
}
