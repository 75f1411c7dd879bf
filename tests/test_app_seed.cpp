// The seed in the window: typed seeds, the "Seed N, level L" label, and a
// map made from a seed that is bit for bit the map "dungeon-cli generate
// --seed S" makes with the same options: picture, scene and cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Map_Json.h"
#include "Export_Commands.h"
#include "Map_Export.h"
#include "Uvtt_Export.h"
#include "GAME_Dice.h"
#include "GAME_Level.h"
#include "Map_View.h"
#include "Seed_Commands.h"
#include "Settings_Panel.h"
#include "Window_State.h"
#include "cli_run.h"
#include "shipped_data.h"

namespace fs = std::filesystem;

namespace {

// Surrounding spaces are allowed, and 4294967295 is the largest seed accepted. Refused texts
// include 4294967296, blanks, a sign, hex, letters, inner spaces, and an eleven-digit text even
// when its value is 1.
TEST(SeedText, OnlyDecimalSeedsOfThirtyTwoBits) {
  const struct {
    const char* text;
    std::optional<uint32_t> seed;
  } cases[] = {{"0", 0u},     {" 4711 ", 4711u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
               {"", std::nullopt}, {"  ", std::nullopt},  {"-1", std::nullopt},   {"12a", std::nullopt},
               {"0x10", std::nullopt}, {"1 2", std::nullopt}, {"00000000001", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parse_seed(c.text), c.seed) << '"' << c.text << '"';
}

class SeedCommands : public testing::Test {
 protected:
  // The shipped data is loaded once for the whole suite, under the name "app_seed".
  static void SetUpTestSuite() { data_loaded = load_shipped_data("app_seed"); }
  void SetUp() override {
    // The test skips when either the data or the command-line program is missing.
    if (!data_loaded || !scratch.ready()) GTEST_SKIP() << "the game data or dungeon-cli is not built";
    display_picture.set_size(128, 128);
    // Answers as the window's dialog does: a refused text is no answer.
    state.hooks.ask_text = [this](const TextQuestion& question) -> std::optional<std::string> {
      offered = question.initial;
      refusal = question.refusal(answer);
      if (!answer_given || !refusal.empty()) return std::nullopt;
      return answer;
    };
  }
  static inline bool data_loaded = false;
  // Each test gets its own command-line scratch folder.
  CliScratch scratch{"app_seed_cli"};
  WindowState state;
  std::string answer, offered, refusal;
  bool answer_given = true;  // false: the dialog is cancelled
};

TEST_F(SeedCommands, LabelFollowsTheMapAndCancelOrBadTextChangesNothing) {
  // Before any map exists, the label is empty.
  EXPECT_EQ(seed_label_text(state), "");
  answer = "123456";
  ASSERT_TRUE(generate_from_seed(state));
  EXPECT_EQ(offered, "") << "nothing to offer before the first map";
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(state.map_seed, 123456u);
  EXPECT_EQ(seed_label_text(state), "Seed 123456, level " + std::to_string(current_level.level_index));
  const std::string label = seed_label_text(state);
  const struct {
    const char* text;
    bool given;
  } cases[] = {{"123456", false}, {"", true}, {"seven", true}, {"99999999999", true}};
  for (const auto& c : cases) {
    answer = c.text;
    answer_given = c.given;
    // Setting `rand_seed` to 42 first shows that a refused or cancelled seed makes no random draw.
    rand_seed = 42;
    EXPECT_FALSE(generate_from_seed(state)) << c.text;
    EXPECT_EQ(offered, "123456");
    EXPECT_EQ(refusal, c.given ? seed_refusal_text : "") << c.text;
    EXPECT_EQ(rand_seed, 42u) << "no draw: " << c.text;
    EXPECT_EQ(seed_label_text(state), label);
  }

  // With custom settings the same seed makes another map: the label says so.
  const auto loaded_levels = level_table;
  answer = "123456";
  answer_given = true;
  // The settings panel is shown before custom settings are switched on.
  show_settings_panel(state);
  state.use_custom_settings = true;
  ASSERT_TRUE(generate_from_seed(state));
  EXPECT_EQ(seed_label_text(state), label + ", custom settings");
  state.notice = "Saved Map_1.png, 640 x 640";
  EXPECT_EQ(seed_label_text(state), state.notice) << "the last command's notice comes first";
  level_table = loaded_levels;
}

TEST_F(SeedCommands, MapFromASeedIsTheCommandLinesMapByteForByte) {
  const uint32_t seed = 987654;
  state.options = MapOptions{};
  state.options.style = style_white;
  state.options.furniture = true;
  state.export_size_index = 1;  // 896 x 896, the command line's default size
  state.write_uvtt = true;
  state.uvtt_secret_doors = true;
  answer = std::to_string(seed);
  ASSERT_TRUE(generate_from_seed(state));
  // The export folder is emptied before exporting, so the picture and scene beside it are the ones
  // made in this test.
  fs::remove_all(export_folder());
  const std::string png = export_map_as_png(state);
  ASSERT_FALSE(png.empty());
  // The JSON is built from the map's own seed, for comparison with the command line's `--json`
  // output.
  const std::string json = map_json_text(state.map_seed);

  const CliRun run = scratch.run("generate --seed " + std::to_string(seed) +
                                 " --style 3 --furniture --uvtt-secret-doors --png '" + scratch.path("m.png") +
                                 "' --uvtt --json '" + scratch.path("m.json") + "'");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The command line's output must name the same level the window built.
  EXPECT_NE(run.out.find("level " + std::to_string(state.map_level) + ","), std::string::npos) << run.out;
  EXPECT_EQ(read_text_file(scratch.path("m.json")), json) << "the same cells, areas and doors";
  EXPECT_EQ(read_text_file(scratch.path("m.png")), read_text_file(png)) << "the same picture";
  // Comparing with `==` inside `EXPECT_TRUE` reports a mismatch without printing both scene files.
  EXPECT_TRUE(read_text_file(scratch.path("m.dd2vtt")) == read_text_file(uvtt_name_beside(png))) << "the same scene";
  // The test's exports are removed afterwards, so they cannot reach other tests.
  fs::remove_all(export_folder());
}

}  // namespace
