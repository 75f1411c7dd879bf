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
  for (int level = 1; level <= level_table.highest(); ++level)
    level_table[level].dungeon.exclude_tags[1][tag::sg_ambush] = 1;
  return true;
}

bool level_in_data(int level) {
  return level >= 1 && level <= level_table.highest() && level_table[level].level_map_size != 0;
}

int choose_level_index() { return generated_levels[random_int(4)]; }

void load_level(int level) {
  current_level.level_index = narrow<uint8_t>(level);
  current_level = level_table[level];
  prepare_generation();
}

bool build_loaded_level() {
  if (!setup_level(1)) return false;
  step_mode_active = false;
  return true;
}

bool set_up_loaded_level() {
  if (!build_loaded_level()) return false;
  draw_cell_raster();
  return true;
}

bool build_level(int level) {
  load_level(level == 0 ? choose_level_index() : level);
  return build_loaded_level();
}

bool generate_dungeon(int level) {
  if (!build_level(level)) return false;
  draw_cell_raster();
  return true;
}
