// The area settings panel: per area kind the chance, seq and max values the
// generator uses in place of the levels' own while "Use custom settings" is
// ticked.
#pragma once

#include "Window_State.h"

// The chance, seq and max of one kind in a dungeon settings block, and
// their writing back (values outside 0..255 are range errors).
KindValues kind_values(const DungeonSettings& settings, int kind);
void set_kind_values(DungeonSettings& settings, int kind, const KindValues& values);

// The panel shows area_chance, area_seq and area_max of level record 3
// (values above 100 show as 100, the spin controls' top).
void show_settings_panel(WindowState& state);

// Writes the panel into the level record of the table whose index is the
// current record's level_index, then checks it: no kind with a chance shows
// "NO AREA CHANCES!" and refuses; a single kind with a chance gets seq 100
// and max 0 in that record (the panel keeps its values), and when it is the
// vault "CAN NOT CREATE JUST VAULTS!" is shown and refused. The values stay
// written even when refused.
bool apply_settings_panel(WindowState& state);

// "Use custom settings" ticked: the panel is enabled and no level forces
// areas any more. Unticked: the panel is disabled, the blank preset
// selected, level records 1..12 restored as loaded and level 3 shown.
void use_custom_settings(WindowState& state, bool ticked);

// "Reset": level record 3 gets back its loaded chance, seq and max values,
// the panel shows them and the blank preset is selected.
void reset_settings(WindowState& state);
