// Engine start-up, release and shutdown, with the game's housekeeping in
// the program folder: updater leftovers, temporary level files, the
// statistics file and the settings file.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "GAME_Dice.h"
#include "GAME_Dungeon.h"
#include "GAME_Embedding.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Map.h"
#include "GAME_Reset.h"
#include "Files.h"
#include "Own_Files.h"

namespace fs = std::filesystem;

EngineSettings engine_settings;

std::string choose_program_folder(const char* override_folder, const std::string& executable_folder,
                                  const std::string& installed_folder) {
  std::string folder;
  if (override_folder != nullptr && override_folder[0] != '\0') {
    folder = override_folder;
  } else if (!executable_folder.empty()) {
    folder = executable_folder;
  } else if (holds_game_data(installed_folder)) {
    folder = installed_folder;
  } else {
    std::error_code error;
    folder = fs::current_path(error).string();
  }
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string locate_program_folder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return choose_program_folder(std::getenv("DUNGEON_PROGRAM_FOLDER"), error ? "" : exe.parent_path().string(),
                               DUNGEON_INSTALLED_PROGRAM_FOLDER);
}

std::string game_data_file_in(const std::string& folder) { return folder + "Data/Kavrel.kvd"; }

bool holds_game_data(const std::string& folder) {
  std::error_code error;
  return fs::is_regular_file(game_data_file_in(folder), error);
}

namespace {

// The XDG base folder the variable names when it is an absolute path, else
// fallback under the home folder; with a trailing "/".
std::string xdg_base_folder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string base = value != nullptr && value[0] == '/' ? value : home_folder() + "/" + fallback;
  if (base.back() != '/') base += '/';
  return base;
}

}  // namespace

std::string per_user_folder() { return xdg_base_folder("XDG_DATA_HOME", ".local/share") + "dungeon-generator/"; }

std::string pictures_folder() {
  const std::string home = home_folder();
  std::string pictures;
  std::ifstream dirs(xdg_base_folder("XDG_CONFIG_HOME", ".config") + "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    line.erase(0, line.find_first_not_of(" \t"));
    if (!line.starts_with(key) || line.find('"', key.size()) == std::string::npos) continue;
    std::string value = line.substr(key.size(), line.find('"', key.size()) - key.size());
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (value.starts_with("/")) pictures = value;  // the last line that names it counts
  }
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  // The home folder itself means "no pictures folder" to the desktop.
  if (pictures.empty() || pictures == home) pictures = home + "/Pictures";
  return pictures + "/";
}

namespace {

// Deletes a file; a missing, locked or protected file is left alone.
void delete_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void delete_updater_leftovers() {
  for (const char* name : {"Get_Release.bat", "Update.bat", "Kavrel.zip"})
    delete_quietly(program_folder + name);
}

// Deletes the files of folder that should_delete accepts, clearing their
// read-only attribute first; sub-folders and their contents stay.
template <class Predicate>
void delete_files_in(const fs::path& folder, Predicate should_delete) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_directory(error)) continue;
    if (should_delete(entry)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
      delete_quietly(entry.path());
    }
  }
}

// Loads "Error-log.txt" into error_log. A log longer than the limit (from
// an older release, or written by hand) gives its newest entries: its head,
// without the entry the limit cuts through.
void load_error_log() {
  const std::string path = user_folder + "Error-log.txt";
  std::vector<uint8_t> bytes;
  uint64_t length = 0;
  if (!read_file_head(path, largest_error_log, bytes, length, UINT64_MAX)) return;
  error_log = split_text_lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (length > bytes.size()) trim_error_log(error_log, bytes.size() - 1);
}

// Local date and time as days since 1899-12-30 00:00, time of day as fraction.
double local_date_time_value(const LocalDateTime& t) {
  // Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
  const int y = t.month <= 2 ? t.year - 1 : t.year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int month_index = t.month > 2 ? t.month - 3 : t.month + 9;
  const int day_of_year = (153 * month_index + 2) / 5 + t.day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const long days_since_1970 = static_cast<long>(era) * 146097 + day_of_era - 719468;
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
  return static_cast<double>(days_since_1970 + 25569) + seconds / 86400.0;
}

// Writes a housekeeping file under user_folder + "Data/" as an own file
// (never through a link, pipe or device); a failure is a warning, never a
// failed run (the maps are written by then).
bool write_housekeeping_file(const std::string& name, const std::string& bytes) {
  const std::string folder = user_folder + "Data/";
  try {
    if (const std::string problem = folder_creation_problem(folder); !problem.empty()) throw FileWriteError(problem);
    write_own_file(folder + name, bytes);
    return true;
  } catch (const FileWriteError& error) {
    show_warning(error.what());
    return false;
  }
}

// The program folder when it can be written, else the per-user folder,
// made private to the user. An installed program's folder cannot be
// written, so this is the normal case and not worth a word. problem tells
// why the per-user folder cannot be used, "" when it can.
std::string choose_user_folder(const std::string& folder, std::string& problem) {
  problem.clear();
  if (::access(folder.c_str(), W_OK) == 0) return folder;
  const std::string own = per_user_folder();
  problem = make_private_folder(own);
  return own;
}

// The first of the program's own files that exists as something else than
// a regular file (a pipe would hang the start or the shutdown), "" if none.
std::string own_files_problem() {
  for (const char* name : {"Error-log.txt", "Data/Kavrel.kst", "Data/Settings.txt"})
    if (std::string problem = own_file_problem(user_folder + name); !problem.empty()) return problem;
  return "";
}

// "Data/Kavrel.kst": the version header (52, length 56) and the 56-byte
// statistics record, whose first 8 bytes hold the close time.
void write_statistics_file() {
  VersionHeader header{game_data_version, {0, 0}, 56};
  std::string bytes(sizeof header + 56, '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  const double now = local_date_time_value(local_now());
  std::memcpy(bytes.data() + sizeof header, &now, sizeof now);
  write_housekeeping_file("Kavrel.kst", bytes);
}

std::string settings_line(const std::string& key, const std::string& value) {
  std::string line = key;
  if (line.size() < 25) line.append(25 - line.size(), '.');
  return line + " " + value + "\r\n";
}

// "Data/Settings.txt": the game's display and play settings.
void write_settings_file() {
  auto flag = [](bool on) { return std::string(on ? "Y" : "N"); };
  std::string text;
  text += settings_line("monitor", std::to_string(engine_settings.monitor_to_save));
  text += settings_line("tile_size", std::to_string(engine_settings.tile_size));
  text += settings_line("tiles_32_horizontal", "0");  // 0: as many as fit
  text += settings_line("tiles_32_vertical", "0");
  text += "\r\n";
  text += settings_line("zoom", "100");
  text += settings_line("fullscreen", flag(false));
  text += settings_line("game_font", "-");
  text += settings_line("default_name", "-");
  text += settings_line("block_colors", flag(engine_settings.block_colors));
  if (write_housekeeping_file("Settings.txt", text)) engine_settings.saved_monitor = engine_settings.monitor_to_save;
}

}  // namespace

void start_engine() { start_engine_in(locate_program_folder()); }

void start_engine_in(const std::string& folder) {
  program_folder = folder.empty() || folder.back() != '/' ? folder + '/' : folder;
  std::string folder_problem;
  user_folder = housekeeping_files ? choose_user_folder(program_folder, folder_problem) : program_folder;
  build_key_text();
  engine_settings = EngineSettings{};
  engine_settings.tileset_name = "Kavrel";
  shutting_down = false;  // a restart after a fatal report begins afresh
  error_log.clear();
  release_game_data();
  clear_marks();
  empty_areas();
  randomize_from_clock();
  if (housekeeping_files && holds_game_data(program_folder)) {
    delete_updater_leftovers();
    delete_files_in(program_folder + "Save", [](const fs::directory_entry& entry) {
      return entry.path().filename().string().ends_with(".kzz");
    });
  }
  if (folder_problem.empty()) folder_problem = own_files_problem();
  if (!folder_problem.empty()) throw StartRefusal(folder_problem);
  load_error_log();
}

// error_log is kept: it mirrors "Error-log.txt", and a report made after a
// release (between two shutdowns) must not write a log without the old entries.
void release_engine() {
  release_game_data();
  release_text_decks();
  empty_areas();
  clear_marks();
}

void shut_down_engine(bool terminate) {
  if (housekeeping_files && holds_game_data(program_folder)) {
    delete_updater_leftovers();
    delete_files_in(program_folder + "Temporary", [](const fs::directory_entry&) { return true; });
  }
  if (housekeeping_files) write_statistics_file();
  if (housekeeping_files && engine_settings.window_monitor != engine_settings.saved_monitor) {
    engine_settings.monitor_to_save = engine_settings.window_monitor;
    write_settings_file();
  }
  release_graphics();
  release_engine();
  // An ending after a fatal report is a failure and must not read as success.
  if (terminate) std::exit(shutting_down ? EXIT_FAILURE : EXIT_SUCCESS);
}
