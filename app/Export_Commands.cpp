/*
 * Window commands that write the current map to files or hand folders and files to the desktop.
 * Exports copy the window's options into map_options before anything is drawn, and the notice is
 * built from export_picture's width after the write. The three desktop commands share
 * open_or_warn, which warns only when the window has set its warn hook.
 */
#include "Export_Commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Desktop_Shell.h"
#include "Files.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "Map_Export.h"
#include "Map_Key_Export.h"
#include "Png_Writer.h"
#include "Uvtt_Export.h"

namespace {
std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Hands item to the desktop; the window's warning names it when that fails.
void open_or_warn(WindowState& state, const std::string& item, const std::string& working_folder) {
  if (!open_with_desktop(item, working_folder) && state.hooks.warn) state.hooks.warn(cannot_open_text(item));
}
}  // namespace

std::string export_notice(const std::string& png_path, int side, const std::string& scene_path) {
  std::string text = "Saved " + file_name_of(png_path) + ", " + std::to_string(side) + " x " + std::to_string(side);
  if (!scene_path.empty()) text += ", and " + file_name_of(scene_path);
  return text;
}

std::string export_map_as_png(WindowState& state) {
  // map_options must be set before export_map draws, or the picture would use the options of an
  // earlier map.
  map_options = state.options;
  const std::string path = export_map(state.export_size_index);
  // An empty path writes no scene and no key, and the notice keeps its old text.
  if (path.empty()) return path;
  std::string scene;
  // The scene draws its own picture at its own grid, cropped to the level.
  if (state.write_uvtt) {
    scene = uvtt_name_beside(path);
    write_uvtt(scene, {.secret_doors_as_portals = state.uvtt_secret_doors});
  }
  // The key page is given the PNG's path, the picture's side in pixels and the map seed.
  if (state.write_key) write_map_key(key_name_beside(path), path, export_picture.width(), state.map_seed);
  state.notice = export_notice(path, export_picture.width(), scene);
  return path;
}

std::optional<ExportFormat> export_format_of(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lower-cased through unsigned char, so "MAP.PNG" matches ".png" and tolower never receives a
  // negative char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return ExportFormat::png;
  if (extension == ".json") return ExportFormat::map_json;
  if (extension == ".dd2vtt" || extension == ".uvtt") return ExportFormat::uvtt_scene;
  return std::nullopt;
}

bool export_picture_as(WindowState& state, const std::string& path, ExportFormat format) {
  // map_size 0 means no map: nothing is drawn or written and the notice is unchanged.
  if (map_size == 0) return false;
  map_options = state.options;
  draw_export_picture(export_size_for(state.export_size_index));
  const int side = export_picture.width();
  if (format == ExportFormat::uvtt_scene) {
    write_uvtt(path, {.secret_doors_as_portals = state.uvtt_secret_doors});
    state.notice = "Saved " + file_name_of(path) + ", a VTT scene";
  } else {
    write_png(export_picture, path);
    state.notice = export_notice(path, side, "");
  }
  return true;
}

std::string cannot_open_text(const std::string& item) {
  return "The desktop could not open\n" + item +
         "\n\nNo program is set up for it; open it with your file manager.";
}

void open_export_folder(WindowState& state) {
  const std::string folder = export_folder();
  // The desktop gets the folder only when prepare_export_folder returns an empty string; otherwise
  // nothing is opened and no warning is given.
  if (prepare_export_folder(folder).empty()) open_or_warn(state, folder, folder);
}

void open_help(WindowState& state) {
  open_or_warn(state, program_folder + "Dungeon_Generator.txt", program_folder);
}

void open_program_folder(WindowState& state) { open_or_warn(state, program_folder, export_folder()); }
