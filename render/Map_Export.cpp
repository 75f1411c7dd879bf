/*
 * Writes the map as PNG files. export_map picks the folder and the size. export_map_into prepares
 * the folder, then draws export_picture through draw_map_picture and hands it to write_png_into.
 * write_png_into encodes the picture and claims a time-stamped name for it. export_picture is
 * shared state: draw_export_picture sets its size, and export_size_for falls back to its width.
 */
#include "Map_Export.h"

#include <algorithm>
#include <set>

#include "Files.h"
#include "GAME_Map.h"
#include "Map_Picture.h"
#include "Map_View.h"
#include "Png_Writer.h"

const CheckedArray<int, 0, 4> export_sizes = {{640, 896, 1280, 1536, 1920}};

int picture_size_for_map(int asked) {
  // Needs a map size above zero. For example, with map size 40 and 896 asked: 896 % 40 = 16, so
  // cells = (896 + 20) / 40 = 22, the cap is 8192 / 40 = 204, and the result is 880.
  if (asked % map_size == 0) return asked;
  const int cells = std::max(1, (asked + map_size / 2) / map_size);
  return std::min(cells, largest_picture_size / map_size) * map_size;
}

std::string export_folder() {
  return (user_folder == program_folder ? program_folder : pictures_folder()) + "Dungeon_Maps/";
}

std::string prepare_export_folder(const std::string& folder) {
  if (std::string problem = folder_creation_problem(folder); !problem.empty()) return problem;
  static std::set<std::string> swept;
  // The set remembers folders already swept, so each folder is swept at most once per process.
  // Files starting "Map_" that are at least 3600 seconds old are removed.
  if (swept.insert(folder).second) sweep_stale_temporaries(folder, "Map_", 3600);
  return "";
}

std::string export_file_candidate(const std::string& folder, const LocalDateTime& when, int counter) {
  const std::string stamp = format_text("Map_%4.4d-%2.2d-%2.2d_%2.2d-%2.2d-%2.2d", when.year, when.month,
                                        when.day, when.hour, when.minute, when.second);
  // A counter below 2 adds no suffix, so counters 1 and 0 give the same name.
  return folder + stamp + (counter < 2 ? std::string() : format_text("_%d", counter)) + ".png";
}

void draw_export_picture(int size) {
  export_picture.set_size(size, size);
  draw_map_picture(export_picture);
}

void write_map_png(const std::string& path, int size) {
  draw_export_picture(size);
  write_png(export_picture, path);
}

std::string write_png_into(const std::string& folder, Picture& picture, const LocalDateTime& when) {
  PngBytes bytes;
  try {
    bytes = png_bytes(picture);
  } catch (const PngEncodeError& error) {
    // No name has been claimed when encoding fails, so the message names the counter-1 candidate.
    throw FileWriteError("Could not write \"" + export_file_candidate(folder, when, 1) + "\": " + error.what());
  }
  // Another program may export into the same folder in the same second:
  // each name is claimed atomically, and a taken one moves on to the next.
  return write_under_new_name(bytes.view(), [&](int counter) { return export_file_candidate(folder, when, counter); });
}

std::string export_map_into(const std::string& folder, int size) {
  // The folder problem text is dropped here, and the caller only sees "".
  if (map_size == 0 || !prepare_export_folder(folder).empty()) return "";
  draw_export_picture(size);
  return write_png_into(folder, export_picture, local_now());
}

int export_size_for(int size_index) {
  // An index outside 0..4 reuses the size of the last export picture drawn.
  return in_bounds(size_index, 0, 4) ? export_sizes[size_index] : export_picture.width();
}

std::string export_map(int size_index) {
  return export_map_into(export_folder(), export_size_for(size_index));
}
