/*
 * Starts the engine for the generator and builds levels through it, for the window and for callers
 * without one. start_generator must succeed before load_level; a level is built by load_level
 * (copy the record and reset), then build_loaded_level, then draw_cell_raster when a picture is
 * wanted. Range errors raised by the set-up come back with the level, seed, data file and a likely
 * cause.
 */
#include "Generation_Commands.h"

#include "Cell_Raster.h"
#include "GAME_Dice.h"
#include "GAME_Embedding.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Reset.h"
#include "Map_View.h"

const CheckedArray<int, 0, 3> generated_levels = {{3, 4, 6, 8}};

bool start_generator(const std::string& folder) {
  release_engine();
  try {
    if (folder.empty())
      start_engine();
    else
      start_engine_in(folder);
  } catch (const StartRefusal& refusal) {
    // Nothing of the program's own files is touched: no shutdown either.
    refusal_reason = refusal.what();
    // The flag is set and the message shown directly, unlike the failed loads below, which go
    // through shut_down_engine.
    shutting_down = true;
    show_message_box(std::string(refusal.what()) + "\r\n\r\nShutting down.");
    return false;
  }
  create_graphics();
  data_name = "Kavrel";
  if (!load_game_data()) {
    shut_down_engine(false);
    return false;
  }
  if (!load_tile_catalogue()) {
    shut_down_engine(false);
    return false;
  }
  // Records 1 to highest are marked; the loop does not touch record 0.
  for (int level = 1; level <= level_table.highest(); ++level)
    level_table[level].dungeon.exclude_tags[1][tag::sg_ambush] = 1;
  return true;
}

bool level_in_data(int level) {
  return level >= 1 && level <= level_table.highest() && level_table[level].level_map_size != 0;
}

int choose_level_index() { return generated_levels[random_int(4)]; }

void load_level(int level) {
  // prepare_generation runs after the copy, so the reset uses the new record's map size.
  current_level.level_index = narrow<uint8_t>(level);
  current_level = level_table[level];
  prepare_generation();
}

namespace {
// Where a range error of a generation happened, and the value of the data
// that most likely caused it.
std::string range_error_context(uint32_t map_seed) {
  std::string cause = level_record_range_fault(current_level);
  if (cause.empty()) cause = loaded_data_range_fault();
  // For example: Range check error on level-index 4 with seed 1234 (data file "x"), with ": " and
  // the cause added only when a cause was found.
  return format_text("Range check error on level-index %d with seed %u (data file \"%s\")%s%s",
                     current_level.level_index, map_seed, game_data_file_name().c_str(), cause.empty() ? "" : ": ",
                     cause.c_str());
}
}  // namespace

bool build_loaded_level(uint32_t map_seed) {
  try {
    if (!setup_level(1)) return false;
  } catch (const RangeError&) {
    // Only RangeError is rewrapped; any other exception passes unchanged and leaves
    // step_mode_active as it was.
    throw RangeError(range_error_context(map_seed));
  }
  step_mode_active = false;
  return true;
}

bool set_up_loaded_level(uint32_t map_seed) {
  if (!build_loaded_level(map_seed)) return false;
  draw_cell_raster();
  return true;
}

bool build_level(int level) {
  // The seed named in a range error is rand_seed as it stood before the level was drawn and
  // loaded.
  const uint32_t map_seed = rand_seed;
  load_level(level == 0 ? choose_level_index() : level);
  return build_loaded_level(map_seed);
}

bool generate_dungeon(int level) {
  if (!build_level(level)) return false;
  draw_cell_raster();
  return true;
}
