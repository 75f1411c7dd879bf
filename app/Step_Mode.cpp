#include "Step_Mode.h"

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Map_View_Commands.h"

namespace {

// What a level creation does before its attempts, for the one dungeon of
// step mode: the wall and floor blocks of the level.
void begin_step_level() {
  DungeonSettings& settings = current_level.dungeon;
  const BlockPair natural = settings.natural_blocks[random_int(settings.natural_block_count) + 1];
  settings.natural_wall = natural.wall;
  settings.natural_floor = natural.floor;
  const BlockPair built = settings.built_blocks[random_int(settings.built_block_count) + 1];
  settings.built_wall = built.wall;
  settings.built_floor = built.floor;
}

// The finalization of the stepped dungeon. False when the engine began
// shutting down.
bool finish_step_level() {
  finalize_dungeon(1);
  if (shutting_down) return false;
  update_all_door_states();
  clear_marks();
  stencil_layer.clear();
  dungeon.current_x = 0;
  dungeon.current_y = 0;
  return true;
}

void set_step_buttons(WindowState& state, bool step, bool finalize) {
  set_enabled(state, "Step_Button", step);
  set_enabled(state, "FinalizeStep_Button", finalize);
}

}  // namespace

bool start_step_mode(WindowState& state) {
  set_step_buttons(state, false, false);
  state.map_level = 0;  // a stepped map is not the map of its seed
  if (!choose_and_load_level(state)) return false;
  begin_step_level();
  create_dungeon(1);
  set_enabled(state, "Step_Button", true);
  state.focus_request = "Step_Button";
  step_dungeon(state);
  return true;
}

bool step_dungeon(WindowState& state) {
  if (mark_count() == 0) {
    set_step_buttons(state, false, false);
    return false;
  }
  ++dungeon.dig_step;
  dig_dungeon(1);
  if (dungeon.area_counter == 2) {
    // The first area is shown without the trial shape and marker.
    stencil_layer.clear();
    dungeon.current_x = 0;
    dungeon.current_y = 0;
  }
  step_mode_active = true;
  draw_map_view(state, true);
  set_enabled(state, "FinalizeStep_Button", true);
  return true;
}

bool finalize_step_mode(WindowState& state) {
  set_step_buttons(state, false, false);
  if (!finish_step_level()) return false;
  step_mode_active = false;
  draw_map_view(state, true);
  return true;
}
