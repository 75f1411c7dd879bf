// "Mass": many maps generated and exported in a row, cancelled with Esc.
#pragma once

#include <functional>

#include "Window_State.h"

// What happens after each map of a mass run: number is the map's number
// (1..count), generated whether "Generate dungeon" built it. Returns false
// to end the run there.
using AfterMassMap = std::function<bool(int number, bool generated)>;

// The loop of a mass run: for maps 1..count, generate_tag = the number,
// "Generate dungeon", then after_map. Stops after a map when after_map says
// so. Returns the number of maps made.
int run_mass_loop(WindowState& state, int count, const AfterMassMap& after_map);

// The end of a mass run (or a run like it), also when it failed: tags back
// to 0 and the controls usable again unless the engine is shutting down.
void end_mass_run(WindowState& state);

// The "Mass" command: the panel applied when custom settings are in use
// (a refusal ends it before anything is disabled), the busy set disabled
// with mass_tag 1, the export folder opened, then mass_count maps each
// exported and followed by the window's message processing; Esc (mass_tag
// set to 0) ends the run after the map being built. Shows "DONE!" or
// "CANCELLED!", and restores the busy set and both tags.
void mass_generate(WindowState& state);
