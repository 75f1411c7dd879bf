// Presets: the area settings panel's values saved as named text files in
// "Dungeon_Settings/" of the program folder, nine lines "ccc|sss|mmm" (one
// per area kind), and loaded back into level record 3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Window_State.h"

// "Dungeon_Settings/" under the program folder.
std::string preset_folder();

// Largest preset file read; a longer one is refused unread.
inline constexpr uint64_t largest_preset_file = 64 * 1024;
// Largest value a preset may hold (the level record stores a byte).
inline constexpr int largest_preset_value = 255;

// Reads the preset text of file_name: lines end in CR, LF or CR LF; line k
// gives kind k (at most nine). A line "a|b|c" gives chance a, seq b, max c
// (c the rest of the line); a line without "|" gives 0, 0 and the whole
// line as max; blanks around a number are allowed; a field that is no whole
// number reads as 0. A UTF-8 byte order mark is skipped. Throws FileRefusal
// naming the file and line for text that is not 8-bit text (UTF-16, control
// characters) and, with the kind, field and value, for a number outside
// 0..largest_preset_value.
std::vector<KindValues> parse_preset(const std::string& text, const std::string& file_name);
// The nine lines "%3.3d|%3.3d|%3.3d" CR LF of a level record's dungeon settings.
std::string format_preset(const DungeonSettings& settings);

// A preset name as typed made fit for a file name: blanks and control
// characters trimmed, < > : " / \ | ? * { } % =, the apostrophe and every
// other control character removed, runs of blanks cut to one; ".txt" appended unless it ends in ".txt" in any
// case. "" when nothing is left.
std::string clean_preset_name(const std::string& typed);

// Refills the list: the blank item, then the "*.txt" entries of the preset
// folder (any case) without their extension, sorted case-insensitively.
// Selects the blank item.
void fill_presets_list(WindowState& state);

// A preset chosen in the list: its file is read into level record 3 and the
// panel shows it. The blank item, nothing selected or a missing file change
// nothing. A file that is refused (parse_preset, longer than
// largest_preset_file, unreadable, a folder) throws FileRefusal naming it
// and changes nothing.
void choose_preset(WindowState& state, int index);

// "Save as": does nothing before the first generation. Asks for a name
// (proposing the selected preset's); Cancel saves nothing. Applies the
// panel, writes the applied
// values of the current level's record under the cleaned name, refills the
// list and selects the new preset. Returns the file written, "" when nothing
// was saved. Throws FileWriteError when the preset folder cannot be made
// (saying why: a file of its name in the way) or the file not written.
std::string save_settings_as(WindowState& state);
