#include "Export_Commands.h"

#include "Desktop_Shell.h"
#include "Files.h"
#include "GAME_Global.h"
#include "Map_Key_Export.h"
#include "Uvtt_Export.h"

std::string export_map_as_png(WindowState& state) {
  map_options = state.options;
  const std::string path = export_map(state.export_size_index);
  // The scene carries the picture just written, not a second drawing of it.
  if (!path.empty() && state.write_uvtt)
    write_uvtt(uvtt_name_beside(path), export_picture, {.secret_doors_as_portals = state.uvtt_secret_doors});
  if (!path.empty() && state.write_key)
    write_map_key(key_name_beside(path), path, export_picture.width(), state.map_seed);
  return path;
}

void open_export_folder() {
  const std::string folder = export_folder();
  if (ensure_folder(folder)) open_with_desktop(folder, folder);
}

void open_help() { open_with_desktop(program_folder + "Dungeon_Generator.txt", program_folder); }

void open_program_folder() { open_with_desktop(program_folder, export_folder()); }
