// The dungeon book: the levels of a dungeon built in order, each level's
// files (pictures, map JSON, tabletop scene), the links between their
// portals in "dungeon.json" and the book page "index.html" with a key for
// every level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Map_View.h"
#include "Uvtt_Export.h"

struct DungeonBookOptions {
  uint32_t seed = 0;
  int first_level = 1, last_level = 12;
  std::string folder;  // where the files go, ending in "/"; created when missing
  int picture_size = 896;  // asked side; each level takes the nearest multiple of its map size
  MapOptions map;
  UvttOptions scene;
};

// Runs after each level's files are written, with the level and the files
// (full paths); returning false ends the book there.
using AfterBookLevel = std::function<bool(int level, const std::vector<std::string>& files)>;

struct DungeonBookResult {
  int levels_built = 0;
  bool failed = false;  // a level could not be built (the engine is shutting down)
  int failed_level = 0;
  std::string index_file;  // the book page written ("" when no level was built)
};

// Builds the levels first_level..last_level in that order, each with
// build_dungeon_level, and writes its files into the folder under sortable
// names ("level-03.png", "level-03-player.png", "level-03.json",
// "level-03.dd2vtt"). Then, for the
// levels built (all of them unless a level failed or after_level ended the
// run), "dungeon.json" and "index.html". Throws FileWriteError when a file
// cannot be written or the folder cannot be made.
DungeonBookResult write_dungeon_book(const DungeonBookOptions& options, const AfterBookLevel& after_level);

