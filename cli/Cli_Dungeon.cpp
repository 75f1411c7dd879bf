/*
 * Runs the "dungeon" command: turns the command-line options into book options, checks the level
 * range against the game data and writes the dungeon book, printing one line per finished level.
 * run_dungeon wraps the work in run_with_engine, so write_book runs with the engine started.
 */
#include "Cli_Dungeon.h"

#include <iostream>

#include "Cli_Session.h"
#include "Dungeon_Book.h"
#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generation_Commands.h"
#include "Map_Export.h"

namespace {

int write_book(const DungeonOptions& options) {
  DungeonBookOptions book;
  // Without --seed the book takes the current rand_seed; that seed is printed before any level.
  book.seed = options.seed ? *options.seed : rand_seed;
  book.first_level = options.first_level;
  // A last level of 0 stands for the highest level in the level table.
  book.last_level = options.last_level != 0 ? options.last_level : level_table.highest();
  // Every level of the range is checked before anything is written; with the first level above the
  // last, nothing is checked.
  for (int level = book.first_level; level <= book.last_level; ++level)
    if (!level_in_data(level)) return fail(format_text("level %d is not in the game data", level));
  // Without a folder option the book goes under the export folder in a folder named by the seed,
  // Dungeon_7 for seed 7.
  book.folder = as_folder(options.folder.empty() ? export_folder() + "Dungeon_" + std::to_string(book.seed)
                                                 : options.folder);
  book.picture_size = options.size;
  book.map = options.map;
  book.scene.secret_doors_as_portals = options.uvtt_secret_doors;
  std::cout << "seed " << book.seed << "\n";
  const DungeonBookResult result = write_dungeon_book(book, [](int level, const std::vector<std::string>& files) {
    int areas_built = 0;
    // Areas count from index 1; only those with a nonzero kind are counted as built.
    for (int i = 1; i <= areas.highest(); ++i) areas_built += areas[i].kind != 0;
    std::cout << "level " << level << ": " << areas_built << " areas ->";
    for (size_t i = 0; i < files.size(); ++i) std::cout << (i ? ", " : " ") << files[i];
    std::cout << std::endl;
    return true;
  });
  // The book page is printed when the result names one, even if a level then failed.
  if (!result.index_file.empty()) std::cout << "book -> " << result.index_file << std::endl;
  if (result.failed) return fail(engine_reason(format_text("level %d could not be generated", result.failed_level)));
  return 0;
}

}  // namespace

int run_dungeon(const DungeonOptions& options) {
  return run_with_engine(options.program_folder, [&options] { return write_book(options); });
}
