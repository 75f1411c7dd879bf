#include "Export_Commands.h"

#include "Desktop_Shell.h"
#include "Files.h"
#include "GAME_Global.h"

std::string export_map_as_png(WindowState& state) {
  map_options = state.options;
  return export_map(state.export_size_index);
}

void open_export_folder() {
  const std::string folder = export_folder();
  if (ensure_folder(folder)) open_with_desktop(folder, folder);
}

void open_help() { open_with_desktop(program_folder + "Dungeon_Generator.txt", program_folder); }

void open_program_folder() { open_with_desktop(program_folder, export_folder()); }
