#include "Generate_Dungeon.h"

#include "GAME_Dice.h"
#include "GAME_Level.h"
#include "Generation_Commands.h"
#include "Map_View_Commands.h"
#include "Seed_Commands.h"
#include "Settings_Panel.h"
#include "Status_Text.h"

bool choose_and_load_level(WindowState& state) {
  const int level = state.fixed_level != 0 ? state.fixed_level : choose_level_index();
  current_level.level_index = narrow<uint8_t>(level);
  if (state.use_custom_settings && !apply_settings_panel(state)) return false;
  load_level(level);
  return true;
}

bool generate_dungeon(WindowState& state) {
  state.map_seed = rand_seed;
  state.map_level = 0;
  if (!choose_and_load_level(state)) return false;
  const bool single = state.generate_tag == 0;
  show_status(state, single ? please_wait_text : mass_progress_text(state.generate_tag, state.mass_count));
  if (single) {
    disable_busy_set(state);
    refresh_window(state);
  }
  map_options = state.options;
  try {
    // A failed set-up has shut the engine down: the controls stay disabled.
    if (!set_up_loaded_level(state.map_seed)) return false;
  } catch (...) {
    // A range error ends this map, not the window: the controls come back
    // while the window reports the error.
    if (single) restore_busy_set(state);
    throw;
  }
  state.map_level = current_level.level_index;
  state.map_custom = state.use_custom_settings;
  state.map_label = seed_map_label(state.map_seed, state.map_level, state.map_custom);
  if (single) {
    draw_map_view(state, false);
    restore_busy_set(state);
  }
  return true;
}
