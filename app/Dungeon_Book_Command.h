// "Generate dungeon book...": the window's way to a whole dungeon with its
// book, run like a mass run.
#pragma once

#include "Window_State.h"

// Asks for a folder (ask_folder; cancelling ends the command) and the
// levels ("1-12", every level record by default; cancelling, or text that
// names no levels of the game data, ends the command quietly), then, with the busy set
// disabled and mass_tag 1, builds the dungeon of the generator's current
// seed into the folder level by level, showing the progress and processing
// the window's messages after each level; Esc (mass_tag set to 0) ends it
// after the level being built, with the book of the levels built so far.
// Shows "DONE!" or "CANCELLED!", restores the busy set and both tags, and
// hands the book page to the desktop (the warning names it when that
// fails). False when nothing was built.
bool generate_dungeon_book(WindowState& state);
