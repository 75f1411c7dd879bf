// Writing the map as PNG files: the export sizes, the export folder and the
// date-and-time file names.
#pragma once

#include <string>

#include "GAME_Global.h"
#include "Picture.h"
#include "Range_Check.h"

// Picture sizes by the item of the export size choice ("640 x 640" ... "1920 x 1920").
extern const CheckedArray<int, 0, 4> export_sizes;
inline constexpr int default_export_size_index = 1;  // "896 x 896"

// Largest picture side accepted, to keep a picture within a few hundred megabytes.
inline constexpr int largest_picture_size = 8192;

// The picture side for the current map when asked is wanted: asked when the
// map size divides it (every cell the same whole number of pixels), else the
// nearest multiple of the map size, at least one cell and at most
// largest_picture_size.
int picture_size_for_map(int asked);

// "Dungeon_Maps/" in the program folder when it can be written (a build
// tree), else in the user's pictures folder (an installed program).
std::string export_folder();

// Makes the export folder (with missing parents) and, the first time in a
// process, removes the temporaries that exports killed an hour or more ago
// left in it. "" when the folder exists afterwards, else why not.
std::string prepare_export_folder(const std::string& folder);

// folder + "Map_YYYY-MM-DD_hh-mm-ss.png" for the time with counter 1, and
// "..._<counter>.png" for a counter from 2 on.
std::string export_file_candidate(const std::string& folder, const LocalDateTime& when, int counter);

// The picture side of export size item size_index; an item outside 0..4
// keeps the export picture's last width.
int export_size_for(int size_index);

// Draws the map on export_picture at size x size from the current raster.
// With grain on this draws random numbers, so a picture that goes into
// several files is drawn once.
void draw_export_picture(int size);

// draw_export_picture, then writes it as a PNG file to path. Throws FileWriteError when the write fails.
void write_map_png(const std::string& path, int size);

// Writes the picture as a PNG file into folder (which must exist) under the
// name for the time when, claiming the name atomically (a name taken
// meanwhile moves on to the next counter); returns the file written. Only
// touches the picture (png_bytes filters its rows in place and puts them
// back) and the files, so it may run on another thread.
// Throws FileWriteError when the encoding or the write fails.
std::string write_png_into(const std::string& folder, Picture& picture, const LocalDateTime& when);

// Exports the map at size x size into folder (ending in "/") under the name for the current
// local time, claiming the name atomically (a name taken meanwhile by another
// program moves on to the next counter); returns the file written, or "" (nothing done) when there is no
// map yet or the folder cannot be created. Throws FileWriteError when the
// write fails.
std::string export_map_into(const std::string& folder, int size);

// The "Export map as PNG" command: export_map_into the export folder at the
// size of the export size item; an item outside 0..4 keeps the export
// picture's last width.
std::string export_map(int size_index);
