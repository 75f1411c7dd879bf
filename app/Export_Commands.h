// "Export map as PNG", "Export as...", "Copy map", "Open export folder" and
// "Help": what the window hands to files and to the desktop.
#pragma once

#include <string>

#include "Window_State.h"

// Exports the current map, drawn as on screen with the current options, at
// the selected export size into the export folder (created when missing)
// under "Map_YYYY-MM-DD_hh-mm-ss.png" (then "_2", "_3", ... within one
// second); with "Also write VTT file" the Universal VTT scene of the map
// beside it under the same name (".dd2vtt"), with its own picture; with
// "Also write key" the map key page beside it (".html"). The notice says what was written. Returns the PNG written, "" when there is no
// map yet (no folder is created then) or the folder cannot be made. Throws
// FileWriteError when a file cannot be written.
std::string export_map_as_png(WindowState& state);

// "Saved Map_....png, 896 x 896" for a picture written, with ", and
// Map_....dd2vtt" when a scene went beside it.
std::string export_notice(const std::string& png_path, int side, const std::string& scene_path);

// What "Export as..." can write, chosen by the file name's extension.
enum class ExportFormat { png, map_json, uvtt_scene };
// ".png", ".json" or ".dd2vtt" (also ".uvtt") in any case; nothing for any other name.
std::optional<ExportFormat> export_format_of(const std::string& path);

// "Export as...": the current map at the selected export size with the
// current options, as a PNG picture or a Universal VTT scene with its own
// picture, written to path (through a temporary file); the notice says what
// was written. False when there is no map. A map JSON file is written by the
// caller, which owns that format. Throws FileWriteError when the write fails.
bool export_picture_as(WindowState& state, const std::string& path, ExportFormat format);

// Creates the export folder when missing and hands it to the desktop.
void open_export_folder(WindowState& state);
// Hands the help text "Dungeon_Generator.txt" of the program folder to the desktop.
void open_help(WindowState& state);
// Hands the program folder to the desktop, with the export folder as the
// working folder (which is not created for this).
void open_program_folder(WindowState& state);
// When the desktop cannot open an item the window's warning names it.
std::string cannot_open_text(const std::string& item);
