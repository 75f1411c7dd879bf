// "dungeon-cli dungeon": one dungeon's levels, their files and the book.
#pragma once

#include "Cli_Options.h"

// Builds the dungeon and writes its book; returns the exit code.
int run_dungeon(const DungeonOptions& options);
