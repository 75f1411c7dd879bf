// The engine inside another program (the library): started on a program
// folder it is given, and without housekeeping files.
#pragma once

#include <string>

// On (the window, the command line): the engine keeps its housekeeping
// files: it deletes leftovers in the program folder at start-up and
// shutdown, saves "Error-log.txt" with every report and writes the
// statistics and settings files at shutdown. Off (the library): it writes
// and deletes nothing; the error log stays in memory and user_folder is the
// program folder, which is never created or chosen elsewhere.
extern bool housekeeping_files;

// start_engine on folder as the program folder instead of the one
// locate_program_folder finds.
void start_engine_in(const std::string& folder);
