/*
 * Runs the dungeon book from the window. It asks for a folder and a level range, then drives
 * write_dungeon_book as a mass run. The progress line is updated between levels, and Esc stops the
 * run through mass_tag.
 */
#include "Dungeon_Book_Command.h"

#include "Desktop_Shell.h"
#include "Dungeon_Book.h"
#include "Dungeon_Levels.h"
#include "Export_Commands.h"
#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "Map_Export.h"
#include "Map_View_Commands.h"
#include "Mass_Run.h"
#include "Status_Text.h"

namespace {

// The levels asked for, within the level records of the game data; false
// when the question is cancelled.
bool ask_levels(WindowState& state, int& first, int& last) {
  // The default range covers every level record, for example "1-12" when the highest is 12;
  // without an ask_text hook that range is used without asking.
  const std::string all = "1-" + std::to_string(level_table.highest());
  std::optional<std::string> answer = all;
  if (state.hooks.ask_text)
    answer = state.hooks.ask_text({.caption = "Generate dungeon book", .prompt = "Levels (e.g. " + all + "):",
                                   .initial = all, .refusal = {}});
  if (!answer || !parse_level_range(*answer, first, last)) return false;
  // Any level in the range beyond the table, or with a map size of 0, rejects the whole range.
  for (int level = first; level <= last; ++level)
    if (level > level_table.highest() || level_table[level].level_map_size == 0) return false;
  return true;
}

}  // namespace

bool generate_dungeon_book(WindowState& state) {
  if (!state.hooks.ask_folder) return false;
  const std::string folder = state.hooks.ask_folder("Generate dungeon book", export_folder());
  int first = 0, last = 0;
  if (folder.empty() || !ask_levels(state, first, last)) return false;

  DungeonBookOptions options;
  options.seed = rand_seed;
  options.first_level = first;
  options.last_level = last;
  // The folder is given a trailing '/', as DungeonBookOptions expects.
  options.folder = folder.back() == '/' ? folder : folder + "/";
  options.picture_size = export_size_for(state.export_size_index);
  options.map = state.options;
  options.scene.secret_doors_as_portals = state.uvtt_secret_doors;

  state.map_level = 0;
  disable_busy_set(state);
  state.mass_tag = 1;
  const int total = last - first + 1;
  // The first level's progress shows before the run starts; after each level, the callback shows
  // the next one's.
  show_status(state, book_progress_text(first, 1, total));
  refresh_window(state);
  DungeonBookResult result;
  try {
    result = write_dungeon_book(options, [&state, first, last, total](int level, const std::vector<std::string>&) {
      if (level < last) show_status(state, book_progress_text(level + 1, level + 1 - first + 1, total));
      if (state.hooks.process_messages) state.hooks.process_messages();
      // Esc sets mass_tag to 0; returning false ends the book after the current level.
      return state.mass_tag != 0;
    });
  } catch (...) {
    // The mass run is ended before rethrowing, so the busy set and tags are restored even when a
    // file cannot be written.
    end_mass_run(state);
    throw;
  }
  // The run is complete only if every asked level was built, Esc was not pressed and the engine is
  // not shutting down.
  const bool complete = result.levels_built == total && state.mass_tag == 1 && !shutting_down;
  show_status(state, complete ? done_text : cancelled_text);
  end_mass_run(state);
  if (!result.index_file.empty() && !open_with_desktop(result.index_file, options.folder) && state.hooks.warn)
    state.hooks.warn(cannot_open_text(result.index_file));
  // The command counts as done whenever any level was built, even in a cancelled run.
  return result.levels_built > 0;
}
