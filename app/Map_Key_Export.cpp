/*
 * Writes a standalone HTML key page for the map currently on show. It builds the map JSON once and
 * takes the level number from it. It then fills a LevelSection with a heading, the picture path
 * relative to the page, a description of the ways in and out, and a note naming the seeds. That
 * section becomes the only one on a book page, which is written out in one go.
 */
#include "Map_Key_Export.h"

#include <filesystem>

#include "Area_Key.h"
#include "Book_Page.h"
#include "Files.h"
#include "Map_Json.h"

void write_map_key(const std::string& key_path, const std::string& png_path, int picture_size, uint32_t seed,
                   std::optional<uint32_t> dungeon_seed) {
  namespace fs = std::filesystem;
  const nlohmann::ordered_json map = map_json(seed, dungeon_seed);
  const int level = map.at("level").get<int>();
  const fs::path page_folder = fs::absolute(fs::path(key_path)).parent_path();
  LevelSection section;
  section.id = "level-" + std::to_string(level);
  section.heading = "Level " + std::to_string(level);
  // Both paths are made absolute before the relative path is taken. For example, a key at
  // /a/b/k.html with a PNG at /a/img/m.png gives "../img/m.png". generic_string uses forward
  // slashes on every platform.
  section.picture = fs::absolute(fs::path(png_path)).lexically_relative(page_folder).generic_string();
  section.picture_size = picture_size;
  section.ways = ways_in_words(map);
  // With a dungeon seed, the note names the dungeon seed and the level seed. Without one, it names
  // only the seed.
  section.note = dungeon_seed ? "Level " + std::to_string(level) + " of the dungeon of seed " +
                                    std::to_string(*dungeon_seed) + " (level seed " + std::to_string(seed) + ")."
                              : "Seed " + std::to_string(seed) + ".";
  write_whole_file(key_path, book_page_html("Map key, level " + std::to_string(level), "",
                                            {level_section_html(map, section)}));
}

// name_beside swaps the extension, so "map.png" becomes "map.html".
std::string key_name_beside(const std::string& png_path) { return name_beside(png_path, ".html"); }
