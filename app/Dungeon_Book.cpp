/*
 * Builds a dungeon's levels one after another and writes each level's pictures, map JSON and
 * tabletop scene. Then it links the portals of the built levels and writes dungeon.json and the
 * book page. write_dungeon_book drives the loop and keeps a BuiltLevel per level. write_book needs
 * every level's area labels at once, because a way on one level may point to a numbered area of
 * another. Drawing depends on the global map_options, which the loop sets once and
 * write_level_files changes briefly for the player picture.
 */
#include "Dungeon_Book.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "Area_Key.h"
#include "Book_Page.h"
#include "Dungeon_Levels.h"
#include "Dungeon_Links.h"
#include "Files.h"
#include "GAME_Map.h"
#include "Json_Layout.h"
#include "Map_Export.h"
#include "Map_Json.h"
#include "Map_View.h"

namespace {

using Json = nlohmann::ordered_json;

// A built level: what the book needs of its map JSON (without the cells)
// and its files.
struct BuiltLevel {
  // The level's map JSON, with its cells erased once the files are written.
  Json map;
  // Facts from dungeon_level_from_map, including the written file names that the section links.
  DungeonLevel facts;
  // The picture side in pixels, from picture_size_for_map.
  int picture_size = 0;
};

// A section's anchor is the level's file stem: level 3 of 12 gives "level-03".
std::string section_id(int level, int last_level) { return level_file_stem(level, last_level); }

// Writes the files of the level just built; returns their names (relative
// to the folder) in the order written.
std::vector<std::string> write_level_files(const DungeonBookOptions& options, int level, int picture_size,
                                           const Json& map) {
  const std::string stem = level_file_stem(level, options.last_level);
  std::vector<std::string> files;
  // The game master's picture is written first, and write_book takes files.front() as the
  // section's picture, so this order matters.
  write_map_png(options.folder + stem + ".png", picture_size);
  files.push_back(stem + ".png");
  // The player's map beside it: the same picture without hidden secret
  // doors and area numbers.
  const MapOptions game_master = map_options;
  map_options.player_map = true;
  write_map_png(options.folder + stem + "-player.png", picture_size);
  map_options = game_master;
  files.push_back(stem + "-player.png");
  // This JSON still holds the cells; the caller erases them only after this call.
  const std::string json_text = json_layout_text(map);
  write_whole_file(options.folder + stem + ".json", json_text);
  files.push_back(stem + ".json");
  write_uvtt(options.folder + stem + ".dd2vtt", options.scene);
  files.push_back(stem + ".dd2vtt");
  return files;
}

// Where each way of a level leads, as its key entry links it.
std::vector<KeyWay> level_ways(int level, const std::vector<DungeonLink>& links,
                               const std::map<int, std::map<int, int>>& labels, int last_level) {
  std::vector<KeyWay> ways;
  for (const DungeonLink& link : links) {
    if (link.from.level != level) continue;
    const LinkEnd& to = link.to;
    // A link end without a cell is placed at 0,0, so way_words matches it only with a portal on
    // that cell.
    KeyWay way{link.from.x.value_or(0), link.from.y.value_or(0), "to", "", ""};
    // Level words stay empty for links within the same level, so texts read "area 12" rather than
    // "level 3, area 12".
    const std::string level_words = to.level == level ? std::string() : "level " + std::to_string(to.level);
    if (to.kind == "exit") {
      way.lead = "out of";
      way.text = "the dungeon";
    } else if (to.kind == "not_built") {
      way.text = level_words + " (not in this book)";
    } else {
      const auto level_labels = labels.find(to.level);
      // When the target level has no label map, there is nothing to search; numbered tests that
      // first, before label is used.
      const auto label = level_labels == labels.end() ? std::map<int, int>::const_iterator()
                                                      : level_labels->second.find(to.area);
      const bool numbered = level_labels != labels.end() && label != level_labels->second.end();
      const std::string id = section_id(to.level, last_level);
      if (numbered) {
        // For example, a way from level 3 to the area labelled 12 on level 4 reads "level 4, area
        // 12" and links to "#level-04-area-12" when last_level is below 100.
        way.text = (level_words.empty() ? "" : level_words + ", ") + "area " + std::to_string(label->second);
        way.href = "#" + area_anchor(id, label->second);
      } else {
        // An unlabelled target links to the level's section instead; on the same level it reads
        // "elsewhere on this level".
        way.text = level_words.empty() ? "elsewhere on this level" : level_words;
        // ", a corridor" is added only for another level, when the target area is non-zero and the
        // kind is not "level".
        if (to.kind != "level" && to.area != 0) way.text += level_words.empty() ? "" : ", a corridor";
        way.href = "#" + id;
      }
      if (to.kind == "arrival_area") way.text += " (where arrivals come out)";
    }
    ways.push_back(way);
  }
  return ways;
}

// Writes the intro paragraph and one nav link per built level, anchored by section_id.
std::string book_intro(const DungeonBookOptions& options, const std::vector<BuiltLevel>& built) {
  std::string intro = "<p>Dungeon of seed " + std::to_string(options.seed) + ", levels " +
                      std::to_string(options.first_level) + " to " + std::to_string(options.last_level) +
                      ". Every level links its stairs and teleporters to where they lead; the links are also in "
                      "<a href=\"dungeon.json\">dungeon.json</a>. Printed, each level fills one page.</p>\n<nav>";
  for (const BuiltLevel& level : built)
    intro += "<a href=\"#" + section_id(level.facts.level, options.last_level) + "\">" +
             html_escape(level.facts.name) + "</a>";
  return intro + "</nav>\n";
}

void write_book(const DungeonBookOptions& options, const std::vector<BuiltLevel>& built, DungeonBookResult& result) {
  std::vector<DungeonLevel> levels;
  for (const BuiltLevel& level : built) levels.push_back(level.facts);
  // Portals are linked from the built levels' facts only; the same links go to dungeon.json and to
  // each section's ways.
  const std::vector<DungeonLink> links = link_portals(levels);
  write_whole_file(options.folder + "dungeon.json", json_layout_text(dungeon_json(options.seed, levels, links)));

  std::map<int, std::map<int, int>> labels;
  // Every level's labels are gathered before any section is written, because level_ways may refer
  // to another level.
  for (const BuiltLevel& level : built) labels[level.facts.level] = area_labels(level.map);
  std::vector<std::string> sections;
  for (const BuiltLevel& level : built) {
    const int index = level.facts.level;
    LevelSection section;
    section.id = section_id(index, options.last_level);
    section.heading = level.facts.name;
    section.picture = level.facts.files.front();
    section.picture_size = level.picture_size;
    // Files are captioned by their ending; the main picture gets no caption because the section
    // shows it.
    for (const std::string& file : level.facts.files) {
      if (file.ends_with("-player.png")) section.files.emplace_back("Player map", file);
      if (file.ends_with(".json")) section.files.emplace_back("Map JSON", file);
      if (file.ends_with(".dd2vtt")) section.files.emplace_back("VTT scene", file);
    }
    section.ways = level_ways(index, links, labels, options.last_level);
    // arrival_portal_index is non-zero only above level 1 when a portal leads up, which is when
    // build_dungeon_level set up an arrival.
    section.note = "Level seed " + std::to_string(level.facts.seed) + "; " +
                   (arrival_portal_index(index) != 0
                        ? "built as the player finds it coming down the stairs from level " + std::to_string(index - 1)
                        : std::string("the first level, built as a plain generation")) +
                   ".";
    sections.push_back(level_section_html(level.map, section));
  }
  result.index_file = options.folder + "index.html";
  write_whole_file(result.index_file,
                   book_page_html("Dungeon book, seed " + std::to_string(options.seed), book_intro(options, built),
                                  sections));
}

}  // namespace

DungeonBookResult write_dungeon_book(const DungeonBookOptions& options, const AfterBookLevel& after_level) {
  // The folder is made before any level is built, so a folder that cannot be made stops the run at
  // once.
  if (!ensure_folder(options.folder)) throw FileWriteError("Could not create the folder \"" + options.folder + "\"");
  DungeonBookResult result;
  std::vector<BuiltLevel> built;
  // The raster is drawn while the level is set up: the style is set first.
  map_options = options.map;
  for (int level = options.first_level; level <= options.last_level; ++level) {
    // An empty result stops the loop; the levels built so far still get their book.
    const std::optional<uint32_t> level_seed = build_dungeon_level(options.seed, level);
    if (!level_seed) {
      result.failed = true;
      result.failed_level = level;
      break;
    }
    BuiltLevel entry;
    entry.picture_size = picture_size_for_map(options.picture_size);
    entry.map = map_json(*level_seed, options.seed);
    std::vector<std::string> files = write_level_files(options, level, entry.picture_size, entry.map);
    // The cells are erased only after the files are written from the full JSON, so the copy kept
    // for the book holds none.
    entry.map.erase("cells");
    entry.facts = dungeon_level_from_map(entry.map, files);
    built.push_back(std::move(entry));
    ++result.levels_built;
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back(options.folder + file);
    // after_level gets full paths; returning false stops before the next level but keeps this one.
    if (!after_level(level, paths)) break;
  }
  // With no level built no book is written and index_file stays empty.
  if (!built.empty()) write_book(options, built, result);
  return result;
}
