/*
 * Runs the mass generation of several dungeons. mass_generate checks any custom settings, disables
 * the busy controls and sets mass_tag. It then has run_mass_loop generate each dungeon in turn and
 * export it through a PNG pipeline. After each map, a callback lets window messages run and
 * decides whether to go on. end_mass_run resets the tags and, unless the engine is shutting down,
 * gives the controls back; it runs both on a normal finish and when an exception passes through.
 */
#include "Mass_Run.h"

#include "Export_Commands.h"
#include "GAME_Global.h"
#include "Generate_Dungeon.h"
#include "Map_View_Commands.h"
#include "Png_Pipeline.h"
#include "Settings_Panel.h"
#include "Status_Text.h"

int run_mass_loop(WindowState& state, int count, const AfterMassMap& after_map) {
  int made = 0;
  for (int number = 1; number <= count; ++number) {
    // While the loop runs, generate_tag holds the 1-based number of the dungeon being made.
    state.generate_tag = number;
    const bool generated = generate_dungeon(state);
    // Failed generations are counted too, so the result is the number of attempts, not the number
    // of finished maps.
    ++made;
    if (!after_map(number, generated)) break;
  }
  state.generate_tag = 0;
  return made;
}

void end_mass_run(WindowState& state) {
  state.mass_tag = 0;
  state.generate_tag = 0;
  if (!shutting_down) restore_busy_set(state);
}

void mass_generate(WindowState& state) {
  if (state.use_custom_settings && !apply_settings_panel(state)) return;
  disable_busy_set(state);
  state.mass_tag = 1;
  refresh_window(state);
  try {
    open_export_folder(state);
    PngPipeline pipeline;
    run_mass_loop(state, state.mass_count, [&state, &pipeline](int, bool generated) {
      // After a fatal report no map can be finished: stop rather than
      // export the unfinished one again and again.
      if (!generated && shutting_down) return false;
      export_map_overlapped(state, pipeline);
      if (state.hooks.process_messages) state.hooks.process_messages();
      // Processing messages lets a cancel clear mass_tag, and that stops the loop after this map.
      return state.mass_tag != 0;
    });
    // Waits for the exports still in the pipeline before the status is shown.
    pipeline.finish();
  } catch (...) {
    end_mass_run(state);
    throw;
  }
  // The run counts as done only if mass_tag is still 1 and no fatal report arrived. Otherwise the
  // status says it was cancelled.
  show_status(state, state.mass_tag == 1 && !shutting_down ? done_text : cancelled_text);
  end_mass_run(state);
}
