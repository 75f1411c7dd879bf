// "Generate dungeon": a finished level for one of the level records the
// window builds, drawn on the map view.
#pragma once

#include "Window_State.h"

// The first steps of "Generate dungeon" and "Start step-mode": the level
// (state.fixed_level, or one random_int(4) draw among 3, 4, 6 and 8) is
// written into the current record's level_index, the area settings panel is
// applied to it when "Use custom settings" is ticked, and the level is
// loaded. False when the panel refused (its message is on the display).
bool choose_and_load_level(WindowState& state);

// The "Generate dungeon" command. A single generation (generate_tag 0) shows
// "PLEASE WAIT", disables the busy set while the level is built, then draws
// the map and restores the busy set; during a mass run the display keeps the
// progress text and only the raster is drawn. Ends step mode. False when the
// panel refused or the level could not be built; after a failed build the
// engine is shutting down and the busy set stays disabled.
bool generate_dungeon(WindowState& state);
