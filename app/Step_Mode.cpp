/*
 * Drives step mode through the window state: start_step_mode loads a level and starts one dungeon,
 * each step_dungeon digs once and redraws, and finalize_step_mode finishes it. The two step
 * buttons enforce the order of calls: starting enables Step_Button, a drawn step enables
 * FinalizeStep_Button, and finalizing disables both. step_mode_active is set by every drawn step
 * and cleared only by a finalization that succeeds.
 */
#include "Step_Mode.h"

#include "GAME_Dungeon.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Map_View_Commands.h"
#include "Seed_Commands.h"

namespace {

void set_step_buttons(WindowState& state, bool step, bool finalize) {
  set_enabled(state, "Step_Button", step);
  set_enabled(state, "FinalizeStep_Button", finalize);
}

// area_counter runs one past the areas dug, so after the first dig it is 2 and this gives 1.
int areas_built() { return dungeon.area_counter - 1; }

}  // namespace

bool start_step_mode(WindowState& state) {
  // Disabled before loading, so when the panel refuses, neither step button is left usable.
  set_step_buttons(state, false, false);
  state.map_level = 0;  // a stepped map is not the map of its seed
  if (!choose_and_load_level(state)) return false;
  start_level_creation(1);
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
  if (areas_built() >= step_mode_area_limit) {
    set_step_buttons(state, false, true);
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
  state.map_label = step_map_label(dungeon.dig_step, areas_built());
  draw_map_view(state, true);
  set_enabled(state, "FinalizeStep_Button", true);
  // Checked again after the dig, so the step that reaches the limit already disables Step_Button
  // while Finalize stays enabled.
  if (areas_built() >= step_mode_area_limit) set_enabled(state, "Step_Button", false);
  return true;
}

bool finalize_step_mode(WindowState& state) {
  set_step_buttons(state, false, false);
  if (!finalize_step_mode_level(1)) return false;
  step_mode_active = false;
  state.map_label = step_map_label(dungeon.dig_step, areas_built()) + ", finalized";
  draw_map_view(state, true);
  return true;
}
