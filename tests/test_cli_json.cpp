// The JSON map export: its layout, that it parses back, that its cell
// layers, areas, doors, furniture and portals agree with the map it was made from, that one seed
// gives one document, and "dungeon-cli generate --json" run as a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Map_Json.h"
#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Map.h"
#include "Json_Layout.h"
#include "cli_run.h"
#include "shipped_data.h"

namespace {

using Json = nlohmann::json;

// Scalars and containers whose members are all scalars stay on one line; others get one member per
// line, indented two spaces. Example: in {"a":[[1,2],[3]],"e":{}}, "a" holds arrays and so splits,
// while [1,2] and {} stay flat. Objects use ", " and ": ", and flat arrays use no spaces.
// ordered_json keeps "b" before "a", and every text ends in a newline.
TEST(JsonLayout, FlatValuesStayOnOneLineOthersOneMemberPerLine) {
  const struct {
    const char* json;
    const char* text;
  } cases[] = {
      {"7", "7\n"},
      {"[]", "[]\n"},
      {"[1,2,3]", "[1,2,3]\n"},
      {R"({"b":1,"a":"x\"y"})", "{\"b\": 1, \"a\": \"x\\\"y\"}\n"},
      {R"({"a":[[1,2],[3]],"e":{}})", "{\n  \"a\": [\n    [1,2],\n    [3]\n  ],\n  \"e\": {}\n}\n"},
      {R"([{"x":1,"n":null},{"y":[true]}])", "[\n  {\"x\": 1, \"n\": null},\n  {\n    \"y\": [true]\n  }\n]\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json_layout_text(nlohmann::ordered_json::parse(c.json)), c.text) << c.json;
}

TEST(JsonLayout, BytesThatAreNoUtf8AreReplacedNotThrown) {
  // The byte 0xE9 alone is not valid UTF-8. The laid-out text must still be JSON that parses, not
  // an exception.
  nlohmann::ordered_json value = {{"name", std::string("caf\xe9")}};
  EXPECT_TRUE(Json::accept(json_layout_text(value)));
}

// One generated map of each generated level and its export.
class MapJson : public testing::Test {
 protected:
  // One seed for every test in the suite, so each level's map is reproducible.
  static constexpr uint32_t seed = 4711;
  // The game data loads once per suite; every test skips when it could not.
  static void SetUpTestSuite() { data_loaded = load_shipped_data("dungeon_cli_json"); }
  void SetUp() override {
    if (!data_loaded) GTEST_SKIP() << "the game data files are not built";
  }
  // Builds the map of level from seed and parses its export.
  static Json export_of(int level) {
    // Generation replaces the engine's current map, so map_cells, areas and portals describe this
    // level until the next call. The tests compare the document with those values.
    EXPECT_TRUE(generate_shipped_dungeon(level, seed));
    return Json::parse(map_json_text(seed));
  }
  static inline bool data_loaded = false;
  static constexpr int levels[] = {3, 4, 6, 8};
};

TEST_F(MapJson, HeaderAndCellLayersAgreeWithTheMap) {
  for (const int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Json doc = export_of(level);
    EXPECT_EQ(doc["format"], "dungeon-map");
    EXPECT_EQ(doc["format_version"], map_json_format_version);
    EXPECT_EQ(doc["seed"], seed);
    EXPECT_EQ(doc["level"], level);
    // ASSERT, since the loops below index every layer by map_size.
    ASSERT_EQ(doc["map_size"], map_size);
    const Json& cells = doc["cells"];
    for (const char* layer : {"block", "area_kind", "area_index", "furniture", "furniture_state", "secret_door"})
      ASSERT_EQ(cells[layer].size(), static_cast<size_t>(map_size)) << layer;
    std::set<int> blocks, furniture_kinds;
    // Map coordinates run from 1 to map_size, while JSON rows and columns start at 0, hence y - 1
    // and x - 1.
    for (int y = 1; y <= map_size; ++y) {
      const auto row = static_cast<size_t>(y - 1);
      // area_kind and secret_door rows are strings with one digit character per cell; the other
      // layers are arrays of numbers.
      const std::string kinds = cells["area_kind"][row];
      const std::string secrets = cells["secret_door"][row];
      ASSERT_EQ(kinds.size(), static_cast<size_t>(map_size));
      ASSERT_EQ(secrets.size(), static_cast<size_t>(map_size));
      for (int x = 1; x <= map_size; ++x) {
        const auto column = static_cast<size_t>(x - 1);
        const MapCell& cell = map_cells(x, y);
        SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
        ASSERT_EQ(cells["block"][row][column], cell.block);
        // Subtracting '0' recovers a single digit, which holds kinds 0 to 9 only.
        ASSERT_EQ(kinds[column] - '0', cell.area_kind);
        ASSERT_EQ(cells["area_index"][row][column], cell.area_index);
        ASSERT_EQ(cells["furniture"][row][column], cell.furniture);
        ASSERT_EQ(cells["furniture_state"][row][column], cell.furniture_state);
        // '1' marks only a secret door with a non-zero difficulty; every other cell must be '0'.
        ASSERT_EQ(secrets[column] == '1', cell.furniture == furniture::door_secret && cell.secret_difficulty != 0);
        if (cell.block != 0) blocks.insert(cell.block);
        if (cell.furniture != 0) furniture_kinds.insert(cell.furniture);
      }
    }
    // The name tables hold exactly the ids on the map, under their identifiers.
    std::set<int> named_blocks, named_furniture;
    // Ids are object keys, so they arrive as strings and std::stoi turns them back into numbers.
    for (const auto& [id, name] : doc["block_names"].items()) {
      named_blocks.insert(std::stoi(id));
      EXPECT_EQ(name, block_names[std::stoi(id)]);
    }
    for (const auto& [id, name] : doc["furniture_names"].items()) {
      named_furniture.insert(std::stoi(id));
      EXPECT_EQ(name, furniture_ids[std::stoi(id)]);
    }
    // The name tables must hold exactly the ids on the map, none missing and none extra.
    EXPECT_EQ(named_blocks, blocks);
    EXPECT_EQ(named_furniture, furniture_kinds);
    // The area kind table is checked on every level, whether the map holds a cave cell or not.
    EXPECT_EQ(doc["area_kind_names"]["7"], "cave");
  }
}

TEST_F(MapJson, AreasAgreeWithTheTableAndItsGraph) {
  for (const int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Json doc = export_of(level);
    std::vector<int> registered;
    // Areas with a non-zero kind are the registered ones, in ascending number; the export must
    // list exactly these, in that order.
    for (int n = 1; n <= areas.highest(); ++n)
      if (areas[n].kind != 0) registered.push_back(n);
    ASSERT_EQ(doc["areas"].size(), registered.size());
    std::map<int, std::set<int>> neighbours;
    for (size_t i = 0; i < registered.size(); ++i) {
      const Json& area = doc["areas"][i];
      const int number = registered[i];
      const AreaRecord& record = areas[number];
      SCOPED_TRACE("area " + std::to_string(number));
      ASSERT_EQ(area["number"], number);
      EXPECT_EQ(area["kind"], area_kind_names[record.kind]);
      if (record.template_index == 0)
        EXPECT_TRUE(area["template"].is_null());
      else
        EXPECT_EQ(area["template"], area_templates[record.template_index].name.str());
      EXPECT_EQ(area["box"], Json({{"x1", record.x1}, {"y1", record.y1}, {"x2", record.x2}, {"y2", record.y2}}));
      EXPECT_EQ(area["centre"], Json({{"x", record.centre_x}, {"y", record.centre_y}}));
      EXPECT_EQ(area["cells"], record.cell_count);
      // Area 1 is exported with parent 0, whatever its record holds.
      EXPECT_EQ(area["parent"], number == 1 ? 0 : record.parent_area);
      for (const Json& neighbour : area["neighbours"]) {
        const std::string passage = neighbour["passage"];
        EXPECT_TRUE(passage == "empty" || passage == "opened" || passage == "closed" || passage == "locked")
            << passage;
        // Every listed neighbour must have a touch of at least 1.
        EXPECT_GE(neighbour["touch"], 1);
        neighbours[number].insert(neighbour["area"].get<int>());
      }
    }
    // Touching is mutual.
    for (const auto& [a, others] : neighbours)
      for (const int b : others) EXPECT_TRUE(neighbours[b].count(a)) << a << " lists " << b << " but not back";
  }
}

TEST_F(MapJson, ExportLeavesTheEnginesAreasAsTheyWere) {
  // Exporting must not change any of the engine's area connection fields. They are snapshotted
  // before the export and compared after it.
  ASSERT_TRUE(generate_shipped_dungeon(6, seed));
  auto connection_fields = [] {
    std::vector<std::vector<int>> fields;
    // Each area yields its counts followed by its passage and secret-neighbour arrays, so any
    // change in any area shows up.
    for (const AreaRecord& area : areas) {
      std::vector<int> f = {area.door_count, area.open_door_count, area.closed_door_count, area.passable_exit_count,
                            area.secret_link_count, area.neighbour_count};
      for (const uint8_t passage : area.neighbour_passage) f.push_back(passage);
      for (const uint16_t secret : area.secret_neighbours) f.push_back(secret);
      fields.push_back(std::move(f));
    }
    return fields;
  };
  const auto before = connection_fields();
  (void)map_json_text(seed);
  EXPECT_EQ(connection_fields(), before);
}

// west-east when both side cells are floor, else north-south when those
// are, else none: the passage a door cell stands in.
std::string axis_of(int x, int y) {
  if (is_floor(x - 1, y, 0) && is_floor(x + 1, y, 0)) return "west-east";
  if (is_floor(x, y - 1, 0) && is_floor(x, y + 1, 0)) return "north-south";
  return "none";
}

TEST_F(MapJson, DoorsAreEveryDoorCellWithItsSidesAndConnection) {
  // Furniture ids 8 to 11 are the door cells, with their exported kind names.
  const std::map<int, std::string> kind_names = {{8, "door"}, {9, "locked"}, {10, "cell"}, {11, "secret"}};
  for (const int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Json doc = export_of(level);
    std::map<int, const Json*> area_by_number;
    for (const Json& area : doc["areas"]) area_by_number[area["number"].get<int>()] = &area;
    // The neighbours entries are objects holding "area", while secret_neighbours entries may be
    // plain numbers, so the helper accepts both forms.
    auto lists = [&](int a, const char* list, int b) {
      for (const Json& entry : (*area_by_number.at(a))[list])
        if ((entry.is_object() ? entry["area"] : entry) == b) return true;
      return false;
    };
    // Doors are listed in row-major order, y outer and x inner. next walks the list one to one
    // with the scan.
    size_t next = 0;
    for (int y = 1; y <= map_size; ++y)
      for (int x = 1; x <= map_size; ++x) {
        const MapCell& cell = map_cells(x, y);
        if (!kind_names.count(cell.furniture)) continue;
        SCOPED_TRACE("door " + std::to_string(x) + "," + std::to_string(y));
        ASSERT_LT(next, doc["doors"].size());
        const Json& door = doc["doors"][next++];
        ASSERT_EQ(door["x"], x);
        ASSERT_EQ(door["y"], y);
        EXPECT_EQ(door["kind"], kind_names.at(cell.furniture));
        EXPECT_EQ(door["state"], cell.furniture_state == 1 ? "open" : "closed");
        const std::string axis = axis_of(x, y);
        EXPECT_EQ(door["axis"], axis);
        const bool west_east = axis == "west-east";
        // first is the west or north side's area and second the east or south one; "none" gives 0
        // for both.
        const int first = axis == "none" ? 0 : west_east ? map_cells(x - 1, y).area_index : map_cells(x, y - 1).area_index;
        const int second = axis == "none" ? 0 : west_east ? map_cells(x + 1, y).area_index : map_cells(x, y + 1).area_index;
        EXPECT_EQ(door["first_area"], first);
        EXPECT_EQ(door["second_area"], second);
        // A secret door links its two sides; a door's own area touches the
        // areas on its sides through it.
        if (cell.furniture == furniture::door_secret) {
          // Secret doors with one area on both sides, or with a side missing from the export, are
          // skipped.
          if (first == second || !area_by_number.count(first) || !area_by_number.count(second)) continue;
          EXPECT_TRUE(lists(first, "secret_neighbours", second));
          EXPECT_TRUE(lists(second, "secret_neighbours", first));
        } else if (area_by_number.count(cell.area_index)) {
          // For other doors, the door cell's own area must list each side area that differs from
          // it.
          for (const int side : {first, second}) {
            if (side != cell.area_index && area_by_number.count(side)) {
              EXPECT_TRUE(lists(cell.area_index, "neighbours", side)) << "side " << side;
            }
          }
        }
      }
    // After the scan next must equal the list's size, so the list holds no extra doors.
    EXPECT_EQ(next, doc["doors"].size()) << "doors listed that the map does not hold";
  }
}

TEST_F(MapJson, FurniturePortalsAndContentsAgreeWithTheMap) {
  for (const int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Json doc = export_of(level);
    // Furniture is listed in the same row-major order as the scan, one entry per non-zero cell.
    size_t next = 0;
    for (int y = 1; y <= map_size; ++y)
      for (int x = 1; x <= map_size; ++x) {
        const MapCell& cell = map_cells(x, y);
        if (cell.furniture == 0) continue;
        SCOPED_TRACE("furniture " + std::to_string(x) + "," + std::to_string(y));
        ASSERT_LT(next, doc["furniture"].size());
        const Json& entry = doc["furniture"][next++];
        ASSERT_EQ(entry["x"], x);
        ASSERT_EQ(entry["y"], y);
        EXPECT_EQ(entry["id"], cell.furniture);
        EXPECT_EQ(entry["identifier"], furniture_ids[cell.furniture]);
        EXPECT_EQ(entry["locked"], cell.lock_level != 0);
        EXPECT_EQ(entry["hides_being"], cell.hidden_being != 0);
        EXPECT_EQ(entry["area"], cell.area_index);
        const std::string state = entry["state"];
        // States by furniture id: 4 to 7 are "lit" or "dimmed", the teleporter is "active" or
        // "inactive", and 12 takes one of three states.
        if (cell.furniture >= 4 && cell.furniture <= 7) {
          EXPECT_EQ(state, cell.furniture_state ? "dimmed" : "lit");
        }
        if (cell.furniture == furniture::teleporter) {
          EXPECT_EQ(state, cell.furniture_state ? "active" : "inactive");
        }
        if (cell.furniture == 12) {
          EXPECT_TRUE(state == "closed" || state == "open_empty" || state == "open_full");
        }
      }
    EXPECT_EQ(next, doc["furniture"].size());

    std::vector<Json> placed;
    // Portals placed on this level (portal_x non-zero), in index order. stuff_id 1 is stairs_down
    // and 2 is stairs_up; any other value is a teleporter. The whole array is compared at once.
    for (int i = 1; i <= portals.highest(); ++i)
      if (portals[i].portal_level == level && portals[i].portal_x != 0)
        placed.push_back({{"x", portals[i].portal_x},
                          {"y", portals[i].portal_y},
                          {"kind", portals[i].placement.stuff_id == 1   ? "stairs_down"
                                   : portals[i].placement.stuff_id == 2 ? "stairs_up"
                                                                        : "teleporter"},
                          {"destination", portals[i].destination_level},
                          {"area", map_cells(portals[i].portal_x, portals[i].portal_y).area_index}});
    EXPECT_EQ(doc["portals"], Json(placed));

    for (const Json& area : doc["areas"]) {
      // Content 0 is exported as null; any other value as its title.
      const int content = areas[area["number"].get<int>()].content;
      if (content == 0)
        EXPECT_TRUE(area["content"].is_null());
      else
        EXPECT_EQ(area["content"], contents[content].content_title.str());
    }
  }
}

// Regenerating the same level from the same seed must give identical bytes, and seed + 1 must give
// different cells.
TEST_F(MapJson, SameSeedGivesTheSameBytesOtherSeedAnotherMap) {
  ASSERT_TRUE(generate_shipped_dungeon(6, seed));
  const std::string first = map_json_text(seed);
  ASSERT_TRUE(generate_shipped_dungeon(6, seed));
  EXPECT_EQ(map_json_text(seed), first);
  ASSERT_TRUE(generate_shipped_dungeon(6, seed + 1));
  // Only the cells are compared, since the seed field alone would make the documents differ.
  EXPECT_NE(Json::parse(map_json_text(seed + 1))["cells"], Json::parse(first)["cells"]);
}

// dungeon-cli generate --json, run as a program.
class CliJson : public testing::Test {
 protected:
  void SetUp() override {
    if (!scratch.ready()) GTEST_SKIP() << "dungeon-cli or its data is not built";
  }
  CliScratch scratch{"cli_json_test"};
};

TEST_F(CliJson, NamedFileIsTheOnlyOutputAndParses) {
  const CliRun result = scratch.run("generate --seed 5 --level 3 --json '" + scratch.path("m.json") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The only output is the named file: stdout reports "-> path", and no Dungeon_Maps folder
  // appears.
  EXPECT_NE(result.out.find("-> " + scratch.path("m.json")), std::string::npos) << result.out;
  const Json doc = Json::parse(read_text_file(scratch.path("m.json")));
  EXPECT_EQ(doc["seed"], 5);
  EXPECT_EQ(doc["level"], 3);
  EXPECT_FALSE(std::filesystem::exists(scratch.path("program/Dungeon_Maps"))) << "no PNG export asked for";
}

TEST_F(CliJson, BareJsonGoesBesideEveryPngAndItsSeedRebuildsTheMap) {
  // Bare --json with --count 2 must give four files, each JSON beside a PNG of the same base name.
  const CliRun result = scratch.run("generate --seed 3 --count 2 --size 256 --json --folder '" + scratch.path("maps") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path("maps")))
    names.insert(entry.path().filename().string());
  // names is a std::set, so jsons are taken in name order.
  ASSERT_EQ(names.size(), 4u);
  std::vector<std::string> jsons;
  for (const std::string& name : names)
    if (name.ends_with(".json")) {
      EXPECT_TRUE(names.count(name.substr(0, name.size() - 5) + ".png")) << name;
      jsons.push_back(scratch.path("maps/" + name));
    }
  ASSERT_EQ(jsons.size(), 2u);
  // The second map's own seed rebuilds it on its own, byte for byte.
  const std::string second = read_text_file(jsons[1]);
  // Each map carries its own seed, not the run's seed 3, and that seed alone must rebuild the same
  // bytes.
  const uint32_t second_seed = Json::parse(second)["seed"];
  EXPECT_NE(second_seed, 3u);
  const CliRun again =
      scratch.run("generate --seed " + std::to_string(second_seed) + " --json '" + scratch.path("again.json") + "'");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(read_text_file(scratch.path("again.json")), second);

  // --png with bare --json writes one.json beside one.png, equal to the first map of seed 3 from
  // the folder run.
  const CliRun beside = scratch.run("generate --seed 3 --size 256 --png '" + scratch.path("one.png") + "' --json");
  ASSERT_EQ(beside.exit_code, 0) << beside.err;
  EXPECT_EQ(read_text_file(scratch.path("one.json")), read_text_file(jsons[0])) << "the first map of seed 3";
}

TEST_F(CliJson, RefusedCombinationsAndFailedWrites) {
  // --json FILE with --count, or bare --json without --png, is refused with 2. A write into a
  // missing folder exits 1.
  const struct {
    std::string arguments;
    int exit_code;
    const char* reason;
  } cases[] = {
      {"generate --count 2 --json x.json", 2, "--json FILE names one file"},
      {"generate --ascii x.txt --json", 2, "--json without a file name"},
      {"generate --seed 1 --json '" + scratch.path("missing/m.json") + "'", 1,
       "Could not write \"/"},
  };
  for (const auto& c : cases) {
    const CliRun result = scratch.run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments;
    expect_one_line_reason(result, c.reason);
  }
  // The failed write must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(scratch.path("missing")));
}

}  // namespace
