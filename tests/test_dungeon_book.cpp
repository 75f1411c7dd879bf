// A dungeon of linked levels and its book: level seeds and ranges, the
// pairing of portals into links, the key's words, and a whole book built on
// the shipped data whose links, arrivals and files are checked against the
// levels' own map JSON, and rebuilt level by level by the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "Area_Key.h"
#include "Dungeon_Book.h"
#include "Dungeon_Levels.h"
#include "Dungeon_Links.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "Map_Json.h"
#include "Map_View.h"
#include "cli_run.h"
#include "shipped_data.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The seed must come out the same for the same dungeon and level, and must differ across the grid
// below. The grid includes dungeon 0 and the largest 32-bit dungeon, so the top end of the range
// is covered too.
TEST(DungeonLevels, SeedsRangesAndFileNames) {
  EXPECT_EQ(dungeon_level_seed(4711, 5), dungeon_level_seed(4711, 5));
  std::set<uint32_t> seeds;
  for (const uint32_t dungeon : {0u, 1u, 2u, 4711u, 4294967295u})
    for (int level = 1; level <= 12; ++level) seeds.insert(dungeon_level_seed(dungeon, level));
  // 5 dungeons × 12 levels = 60 pairs, so a set of 60 seeds means no two pairs gave the same seed.
  EXPECT_EQ(seeds.size(), 60u) << "neighbouring dungeons and levels get seeds of their own";

  // A range is valid only as "N" or "N-M" with 1 ≤ N ≤ M ≤ 255. It is refused when reversed, when
  // it starts at 0 or goes past 255, and when empty. It is also refused with a comma, with a
  // missing end, with a leading space or sign, or with trailing characters.
  const struct {
    const char* text;
    bool valid;
    int first, last;
  } ranges[] = {{"1-12", true, 1, 12}, {"5", true, 5, 5}, {"3-3", true, 3, 3}, {"255", true, 255, 255},
                {"5-3", false, 0, 0},  {"0-4", false, 0, 0}, {"1-256", false, 0, 0}, {"", false, 0, 0},
                {"1,2", false, 0, 0},  {"-3", false, 0, 0}, {"1-", false, 0, 0},   {" 1-2", false, 0, 0},
                {"1-2x", false, 0, 0}, {"+1", false, 0, 0}};
  for (const auto& r : ranges) {
    int first = 0, last = 0;
    // first and last are compared only for valid texts, so nothing here fixes what the parser
    // leaves in them on failure.
    EXPECT_EQ(parse_level_range(r.text, first, last), r.valid) << r.text;
    if (r.valid) {
      EXPECT_EQ(std::pair(first, last), std::pair(r.first, r.last)) << r.text;
    }
  }
  // The stem pads the level to the digit count of the highest level. With 12 levels, 3 becomes
  // "03"; with 120 levels, 7 becomes "007".
  EXPECT_EQ(level_file_stem(3, 12), "level-03");
  EXPECT_EQ(level_file_stem(12, 12), "level-12");
  EXPECT_EQ(level_file_stem(7, 120), "level-007");
}

// A level for the link tests: portals as (x, kind, destination); y is the
// level, the area the portal's x.
DungeonLevel link_level(int index, std::vector<std::tuple<int, const char*, int>> portals, int arrival = 0) {
  DungeonLevel level;
  level.level = index;
  // Fields go in the order x, y, kind, destination, area. So in end_text the same number shows as
  // both x and area, as in "1:10:stairs_up:10".
  for (const auto& [x, kind, destination] : portals) level.portals.push_back({x, index, kind, destination, x});
  // One number sets the arrival area and both arrival coordinates. Left at 0, as for level 1 in
  // the links test, the level has no arrival area to send a lone portal to.
  level.arrival_area = arrival;
  level.arrival_x = arrival;
  level.arrival_y = arrival;
  return level;
}

// An end prints as level:x:kind:area, with "-" where x is empty. In the expected links, that is
// where the end is no placed portal: the exit, an unbuilt level, or a level without an arrival
// area.
std::string end_text(const LinkEnd& end) {
  return std::to_string(end.level) + ":" + (end.x ? std::to_string(*end.x) : "-") + ":" + end.kind + ":" +
         std::to_string(end.area);
}

// Links come out one per portal, in level order and then listing order. Level 1's stairs down pair
// with level 2's stairs up, even though level 2 lists its teleporter first. Teleporters between
// levels pair with each other. Teleporters within a level pair in listing order (23 with 24), and
// the odd one (25) goes to the arrival area. Level 1's stairs up lead out, and stairs down to the
// missing level 3 lead to "not_built".
TEST(DungeonLinks, EveryPortalLinksToItsPartnerOrWhereItLeads) {
  // Level 1: way out, stairs down, a teleporter to level 2. Level 2: a
  // teleporter back listed before its stairs up, a stairs down to the
  // unbuilt level 3, three teleporters within the level, a second stairs
  // down to level 1 without a partner.
  const std::vector<DungeonLevel> levels = {
      link_level(1, {{10, "stairs_up", 0}, {11, "stairs_down", 2}, {12, "teleporter", 2}}),
      link_level(2,
                 {{20, "teleporter", 1}, {21, "stairs_up", 1}, {22, "stairs_down", 3}, {23, "teleporter", 2},
                  {24, "teleporter", 2}, {25, "teleporter", 2}, {26, "stairs_down", 1}},
                 21)};
  std::vector<std::string> made;
  for (const DungeonLink& link : link_portals(levels)) made.push_back(end_text(link.from) + " -> " + end_text(link.to));
  const std::vector<std::string> expected = {
      "1:10:stairs_up:10 -> 0:-:exit:0",
      "1:11:stairs_down:11 -> 2:21:stairs_up:21",   // matching kinds pair first
      "1:12:teleporter:12 -> 2:20:teleporter:20",
      "2:20:teleporter:20 -> 1:12:teleporter:12",
      "2:21:stairs_up:21 -> 1:11:stairs_down:11",
      "2:22:stairs_down:22 -> 3:-:not_built:0",
      "2:23:teleporter:23 -> 2:24:teleporter:24",   // within the level, two by two
      "2:24:teleporter:24 -> 2:23:teleporter:23",
      "2:25:teleporter:25 -> 2:21:arrival_area:21",  // the odd one out: the arrival area
      "2:26:stairs_down:26 -> 1:-:level:0",         // level 1 has no arrival area
  };
  // The whole list is compared, so the order and the count of ten links matter as much as each
  // pairing.
  EXPECT_EQ(made, expected);
}

// A small map document as map_json writes it: a room (1) holding stairs
// down, a corridor (2), a vault (3) behind a locked door and a secret door.
Json key_fixture() {
  // The locked and secret doors both lead to area 3, whose label is 2. So the key must link them
  // as "2", by label, not by area number. The three room–corridor doors are listed in both
  // directions; two are closed and one is open. The furniture in the secret door's cell hides a
  // being, and the key is expected to call that door a mimic.
  return Json::parse(R"({
    "level": 4, "seed": 1,
    "areas": [
      {"number": 1, "label": 1, "kind": "room", "template": null, "box": {"x1": 2, "y1": 2, "x2": 7, "y2": 5},
       "cells": 24, "content": "Library", "neighbours": [{"area": 2, "passage": "empty"}, {"area": 3, "passage": "locked"}],
       "secret_neighbours": [3],
       "arrival": false, "centre": {"x": 4, "y": 3}},
      {"number": 2, "label": null, "kind": "corridor", "template": null, "box": {"x1": 8, "y1": 3, "x2": 12, "y2": 3},
       "cells": 5, "content": null, "neighbours": [{"area": 1, "passage": "empty"}], "secret_neighbours": [], "arrival": false,
       "centre": {"x": 10, "y": 3}},
      {"number": 3, "label": 2, "kind": "vault", "template": "vt_treasury", "box": {"x1": 2, "y1": 7, "x2": 4, "y2": 8},
       "cells": 6, "content": null, "neighbours": [{"area": 1, "passage": "locked"}], "secret_neighbours": [1], "arrival": true,
       "centre": {"x": 3, "y": 7}}],
    "doors": [
      {"x": 3, "y": 6, "kind": "locked", "state": "closed", "first_area": 1, "second_area": 3, "lock": 12, "secret_difficulty": 0},
      {"x": 5, "y": 6, "kind": "secret", "state": "closed", "first_area": 1, "second_area": 3, "lock": 0, "secret_difficulty": 15},
      {"x": 8, "y": 3, "kind": "door", "state": "closed", "first_area": 1, "second_area": 2, "lock": 0, "secret_difficulty": 0},
      {"x": 8, "y": 4, "kind": "door", "state": "closed", "first_area": 2, "second_area": 1, "lock": 0, "secret_difficulty": 0},
      {"x": 8, "y": 5, "kind": "door", "state": "open", "first_area": 1, "second_area": 2, "lock": 0, "secret_difficulty": 0}],
    "furniture": [
      {"x": 3, "y": 3, "id": 24, "state": "empty", "lock": 0, "hides_being": false, "area": 1},
      {"x": 4, "y": 3, "id": 24, "state": "empty", "lock": 0, "hides_being": false, "area": 1},
      {"x": 5, "y": 3, "id": 12, "state": "closed", "lock": 9, "hides_being": false, "area": 1},
      {"x": 6, "y": 3, "id": 26, "state": "empty", "lock": 0, "hides_being": false, "area": 1},
      {"x": 6, "y": 4, "id": 6, "state": "dimmed", "lock": 0, "hides_being": false, "area": 1},
      {"x": 5, "y": 6, "id": 11, "state": "hidden", "lock": 0, "hides_being": true, "area": 1},
      {"x": 3, "y": 8, "id": 12, "state": "closed", "lock": 0, "hides_being": true, "area": 3}],
    "portals": [{"x": 2, "y": 4, "kind": "stairs_down", "destination": 5, "area": 1}]
  })");
}

TEST(AreaKey, EntriesSayWhatEachNumberedAreaHolds) {
  LevelSection section;
  section.id = "level-04";
  section.heading = "Level 4";
  section.picture = "level-04.png";
  // The single picture size becomes both the width and the height of the map image, as the last
  // expected fragment checks.
  section.picture_size = 896;
  // This way sits at (2,4), the fixture's stairs-down portal, and supplies the text and anchor the
  // key uses for "Stairs down to …".
  section.ways = {{2, 4, "to", "level 5, area 3", "#level-05-area-3"}};
  const std::string html = level_section_html(key_fixture(), section);
  // Sizes follow the box at 5 ft a cell. The room spans x 2–7 and y 2–5, which is 6 × 4 cells or
  // 30 × 20 ft. The vault spans 3 × 2 cells, which is 15 × 10 ft.
  const struct {
    const char* what;
    const char* text;
  } expected[] = {
      {"the first numbered area's anchor", "id=\"level-04-area-1\""},
      {"title, kind and size", "<b>Library</b>, room, 24 cells, 30 \u00d7 20 ft."},
      {"our words for the content", "<i>Shelves of mouldering books"},
      {"alike furniture counted, locks, dimmed lights; the table left out",
       "Furniture:</span> 2 bookcases, a chest (locked, lock 9), a brazier (dimmed)."},
      {"doors with lock and secret difficulty, mimics, alike doors counted",
       "locked door (lock 12) to <a href=\"#level-04-area-2\">2</a>; secret door (difficulty 15, a mimic) to "
       "<a href=\"#level-04-area-2\">2</a>; 2 doors to corridors; door (open) to a corridor."},
      {"only what opens without a door", "Open to:</span> a corridor."},
      {"stairs linked to the next level", "Stairs down to <a href=\"#level-05-area-3\">level 5, area 3</a>."},
      {"the vault numbered 2, its template named", "vault (treasury), 6 cells, 15 \u00d7 10 ft."},
      {"the arrival area", "Arrivals from above come out here."},
      {"a container with a lurker", "a chest (something lurks in it)"},
      {"the picture at its size", "<img class=\"map\" src=\"level-04.png\" width=\"896\" height=\"896\""},
  };
  // Each fragment only has to appear somewhere in the section. On a miss, the whole HTML is
  // printed after the description.
  for (const auto& e : expected) EXPECT_NE(html.find(e.text), std::string::npos) << e.what << "\n" << html;
  // The corridor's label is null, so no anchor may be made for it, as it would be if null were
  // read as label 0.
  EXPECT_EQ(html.find("area-0\""), std::string::npos) << "the corridor has no entry";
  // All four characters that matter inside HTML text and quoted attributes are replaced: <, >, &
  // and ".
  EXPECT_EQ(html_escape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

// The level JSON files of a book folder, by level.
std::map<int, Json> book_levels(const fs::path& folder) {
  std::map<int, Json> levels;
  // The regex takes only the level maps. "dungeon.json" and files like "level-12.png" or
  // "level-12-player.png" are passed over. substr(6) drops "level-", and stoi stops at ".json", so
  // "level-05.json" is stored under 5.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, std::regex("level-[0-9]+\\.json")))
      levels[std::stoi(name.substr(6))] = Json::parse(read_text_file(entry.path()));
  }
  return levels;
}

// The shipped data is loaded once for the whole suite, since SetUpTestSuite is static. Each test
// gets its own scratch folder for the command line and is skipped when either is missing.
class DungeonBookTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { data_loaded = load_shipped_data("dungeon_book"); }
  void SetUp() override {
    if (!data_loaded || !scratch.ready()) GTEST_SKIP() << "the game data or dungeon-cli is not built";
  }
  static inline bool data_loaded = false;
  CliScratch scratch{"dungeon_book_cli"};
};

// Every link's portal ends are placed portals of their kind, as the map
// JSON's portal list gives them; stairs down meet the next level's stairs up
// both ways; every level after the first has its arrival area flagged.
void expect_linked(const std::map<int, Json>& levels, const Json& index, uint32_t seed) {
  // A null pointer comes back for an end whose level is not in the book, or whose x is null.
  // Otherwise the map's portal at the end's x and y is returned. The pointer refers into levels,
  // which outlives every use below.
  auto portal_at = [&levels](const Json& end) -> const Json* {
    const auto level = levels.find(end.at("level").get<int>());
    if (level == levels.end() || end.at("x").is_null()) return nullptr;
    for (const Json& portal : level->second.at("portals"))
      if (portal.at("x") == end.at("x") && portal.at("y") == end.at("y")) return &portal;
    return nullptr;
  };
  // The portals of all levels are counted so the index can be held to exactly one link per placed
  // portal.
  size_t portals = 0;
  for (const auto& [level, map] : levels) {
    portals += map.at("portals").size();
    const Json* arrival = nullptr;
    for (const Json& area : map.at("areas"))
      if (area.at("arrival").get<bool>()) arrival = &area;
    // Level 1 has nothing above it to arrive from, so no area of it may carry the arrival flag.
    if (level == 1) {
      EXPECT_EQ(arrival, nullptr) << "seed " << seed << ": level 1 is built plain";
      continue;
    }
    ASSERT_NE(arrival, nullptr) << "seed " << seed << " level " << level;
    bool up_in_arrival = false;
    for (const Json& portal : map.at("portals"))
      up_in_arrival |= portal.at("kind") == "stairs_up" && portal.at("area") == arrival->at("number");
    EXPECT_TRUE(up_in_arrival) << "seed " << seed << " level " << level << ": the stairs up open the arrival area";
  }
  // This is an ASSERT because the checks per link below assume the counts already agree.
  ASSERT_EQ(index.at("links").size(), portals) << "one link per placed portal";
  for (const Json& link : index.at("links")) {
    const Json& from = link.at("from");
    const Json& to = link.at("to");
    const Json* start = portal_at(from);
    ASSERT_NE(start, nullptr) << link.dump();
    EXPECT_EQ(start->at("kind"), from.at("kind")) << link.dump();
    const std::string kind = to.at("kind").get<std::string>();
    // Only ends that are portals are looked up on their level. Ends of other kinds, such as the
    // exit or an unbuilt level, are not required to resolve.
    if (kind == "stairs_down" || kind == "stairs_up" || kind == "teleporter") {
      const Json* end = portal_at(to);
      ASSERT_NE(end, nullptr) << link.dump();
      EXPECT_EQ(end->at("kind"), to.at("kind")) << link.dump();
    }
    const int level = from.at("level").get<int>();
    // This holds only when the next level is in the book. Stairs down on the last level, or on the
    // last level of a slice, lead nowhere built.
    if (from.at("kind") == "stairs_down" && levels.contains(level + 1)) {
      EXPECT_EQ(to.at("level"), level + 1) << link.dump();
      EXPECT_EQ(to.at("kind"), "stairs_up") << link.dump();
    }
    if (from.at("kind") == "stairs_up" && level == 1) {
      EXPECT_EQ(kind, "exit");
    }
  }
}

TEST_F(DungeonBookTest, BookOfTwelveLevelsLinksEveryPortalAndRebuildsLevelByLevel) {
  const uint32_t seed = 7;
  DungeonBookOptions options;
  options.seed = seed;
  // The folder ends in a slash because file names are appended to it directly, as in folder +
  // "dungeon.json".
  options.folder = scratch.path("book/");
  options.picture_size = 640;
  options.map.style = style_white;
  options.map.furniture = true;
  std::vector<int> built;
  // The callback runs once per finished level, with the paths of the files written for it. Each
  // file must already exist when it is called.
  const DungeonBookResult result = write_dungeon_book(options, [&built](int level, const std::vector<std::string>& files) {
    built.push_back(level);
    for (const std::string& file : files) EXPECT_TRUE(fs::exists(file)) << file;
    return true;
  });
  ASSERT_FALSE(result.failed) << "level " << result.failed_level;
  // Without a level range the book holds levels 1 to 12, reported in order.
  EXPECT_EQ(built, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  const std::map<int, Json> levels = book_levels(options.folder);
  ASSERT_EQ(levels.size(), 12u);
  const Json index = Json::parse(read_text_file(options.folder + "dungeon.json"));
  EXPECT_EQ(index.at("seed"), seed);
  expect_linked(levels, index, seed);

  // The book names every numbered area once, and nothing else.
  const std::string page = read_text_file(result.index_file);
  for (const auto& [level, map] : levels)
    for (const Json& area : map.at("areas")) {
      if (area.at("label").is_null()) continue;
      // Anchors use the stem for 12 levels. Searching again from just after the first hit finds
      // any second copy.
      const std::string id = "id=\"" + area_anchor(level_file_stem(level, 12), area.at("label").get<int>()) + "\"";
      const size_t at = page.find(id);
      EXPECT_NE(at, std::string::npos) << id;
      EXPECT_EQ(page.find(id, at + 1), std::string::npos) << id << " twice";
    }

  // A level built on its own, after another, is the book's level.
  ASSERT_TRUE(build_dungeon_level(seed, 9));
  const std::optional<uint32_t> level_seed = build_dungeon_level(seed, 5);
  ASSERT_TRUE(level_seed);
  EXPECT_EQ(*level_seed, dungeon_level_seed(seed, 5));
  EXPECT_EQ(map_json_text(*level_seed, seed), read_text_file(options.folder + "level-05.json"));

  // The command line: a slice of the dungeon is the same dungeon, and
  // "generate --dungeon-seed" rebuilds a level's files byte for byte.
  const CliRun slice = scratch.run("dungeon --seed 7 --levels 11-12 --size 640 --style 3 --furniture --folder '" + scratch.path("slice") + "'");
  ASSERT_EQ(slice.exit_code, 0) << slice.err;
  const CliRun one = scratch.run("generate --dungeon-seed 7 --level 12 --size 640 --style 3 --furniture --png '" + scratch.path("one.png") +
                                 "' --json '" + scratch.path("one.json") + "' --uvtt '" + scratch.path("one.dd2vtt") + "'");
  ASSERT_EQ(one.exit_code, 0) << one.err;
  const CliRun player = scratch.run("generate --dungeon-seed 7 --level 12 --size 640 --style 3 --furniture --player --png '" +
                                    scratch.path("one-player.png") + "'");
  ASSERT_EQ(player.exit_code, 0) << player.err;
  // For each of the four files of level 12, the book's copy must match the slice's copy and the
  // copy from the single "generate" run. The player picture comes from the separate --player run.
  for (const char* extension : {".png", "-player.png", ".json", ".dd2vtt"}) {
    const std::string book_file = read_text_file(options.folder + "level-12" + extension);
    EXPECT_FALSE(book_file.empty()) << extension;
    EXPECT_EQ(read_text_file(scratch.path("slice/level-12") + extension), book_file) << extension;
    EXPECT_EQ(read_text_file(scratch.path("one") + extension), book_file) << extension;
  }
  const Json slice_index = Json::parse(read_text_file(scratch.path("slice/dungeon.json")));
  // Level 10 is not in the slice, so level 11's stairs up, its first link, are expected to lead to
  // "not_built".
  EXPECT_EQ(slice_index.at("links").at(0).at("to").at("kind"), "not_built") << "level 11's way up leads to level 10";
}

// Seed 2 is one whose level 11 finds no place for its arrival stairs on the
// first attempt: the level comes from the next seed, and nobody is told.
TEST_F(DungeonBookTest, TwoMoreSeedsLinkEveryPortalAndAFailedArrivalIsBuiltAgain) {
  std::vector<std::string> shown;
  // The message box handler and user_folder are changed for this test and put back afterwards, so
  // other tests see them as before.
  const MessageBoxHandler kept = installed_message_box_handler();
  set_message_box_handler([&shown](const std::string& text) { shown.push_back(text); });
  // The failed attempt is logged: into the scratch folder, not the build's.
  const std::string kept_user_folder = user_folder;
  // The parent of "…/log" is the scratch folder itself, and user_folder is expected to end in a
  // slash.
  user_folder = fs::path(scratch.path("log")).parent_path().string() + "/";
  for (const uint32_t seed : {2u, 99999u}) {
    std::map<int, Json> levels;
    std::vector<DungeonLevel> facts;
    for (int level = 1; level <= 12; ++level) {
      const std::optional<uint32_t> level_seed = build_dungeon_level(seed, level);
      ASSERT_TRUE(level_seed) << seed << " " << level;
      // The level seed may differ from dungeon_level_seed only for seed 2, level 11. That is the
      // level whose first attempt failed and was rebuilt from the next seed.
      EXPECT_EQ(*level_seed != dungeon_level_seed(seed, level), seed == 2 && level == 11) << seed << " " << level;
      Json map = map_json(*level_seed, seed);
      map.erase("cells");
      facts.push_back(dungeon_level_from_map(map, {}));
      levels[level] = std::move(map);
    }
    // The index is built in memory from the same facts, so the book's linking rules are checked
    // without writing a book.
    expect_linked(levels, dungeon_json(seed, facts, link_portals(facts)), seed);
  }
  set_message_box_handler(kept);
  user_folder = kept_user_folder;
  // The failed attempt must reach neither a message box nor the shutdown flag.
  EXPECT_EQ(shown, std::vector<std::string>{});
  EXPECT_FALSE(shutting_down);
}

}  // namespace
