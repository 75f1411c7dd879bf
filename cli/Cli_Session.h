// What every dungeon-cli command shares: running work on the engine started
// as the window starts it, and the one-line failure reports.
#pragma once

#include <functional>
#include <string>

#include "Engine_Reports.h"

// Prints "dungeon-cli: <reason>" to stderr, line breaks folded into spaces;
// returns the exit code 1.
int fail(const std::string& reason);

// folder with a trailing "/" unless it is empty or has one.
std::string as_folder(const std::string& folder);

// Starts the engine on folder as its program folder ("" = the executable's), runs
// work and shuts the engine down. Returns work's exit code, or 1 after a
// one-line reason when the data could not be loaded or something threw.
int run_with_engine(const std::string& folder, const std::function<int()>& work);
