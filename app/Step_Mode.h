// Step mode: the dungeon grows one dig step per command, the generator's
// working state drawn after each step, and is finished on request.
#pragma once

#include "Window_State.h"

// "Start step-mode": a new level is chosen and loaded, its block themes and
// catalogues set up as for a level creation, one dungeon started (one
// attempt, never retried), Step_Button enabled and given the focus, and the
// first step made so the first area shows at once. False when the panel
// refused.
bool start_step_mode(WindowState& state);

// Step mode stops growing a dungeon at the last area number.
inline constexpr int step_mode_area_limit = highest_area_number;

// "Step": one dig step, drawn with the working state; FinalizeStep_Button is
// enabled and the label counts steps and areas. With no mark left the
// dungeon cannot grow: both step buttons are disabled and nothing is drawn
// (returns false). At step_mode_area_limit areas the dungeon stops growing
// too (Step_Button disabled), but FinalizeStep_Button stays enabled.
bool step_dungeon(WindowState& state);

// "Finalize step-mode": both step buttons disabled, the dungeon finalized and
// the level completed, then drawn without the working state. False when the
// engine began shutting down on the way (step mode then stays on).
bool finalize_step_mode(WindowState& state);
