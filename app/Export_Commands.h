// "Export map as PNG", "Open export folder" and "Help": what the window
// hands to files and to the desktop.
#pragma once

#include <string>

#include "Window_State.h"

// Exports the current map, drawn as on screen with the current options, at
// the selected export size into the export folder (created when missing)
// under "Map_YYYY-MM-DD_hh-mm-ss.png" (then "_2", "_3", ... within one
// second); with "Also write VTT file" the Universal VTT scene of the same
// picture beside it under the same name (".uvtt"); with "Also write key" the
// map key page beside it (".html"). Returns the PNG written,
// "" when there is no map yet (no folder is created then) or the folder
// cannot be made. Throws FileWriteError when a file cannot be written.
std::string export_map_as_png(WindowState& state);

// Creates the export folder when missing and hands it to the desktop.
void open_export_folder();
// Hands the help text "Dungeon_Generator.txt" of the program folder to the desktop.
void open_help();
// Hands the program folder to the desktop, with the export folder as the
// working folder (which is not created for this).
void open_program_folder();
