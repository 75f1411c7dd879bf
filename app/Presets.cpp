#include "Presets.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Files.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "Settings_Panel.h"

namespace fs = std::filesystem;

std::string preset_folder() { return user_folder + "Dungeon_Settings/"; }

namespace {

inline constexpr const char* preset_extension = ".txt";
inline constexpr int panel_level = 3;

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The text from the last "." on ("" when there is none).
std::string extension_of(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string without_extension(const std::string& name) { return name.substr(0, name.size() - extension_of(name).size()); }

// Lines ended by CR, LF or CR LF; a last line break adds no empty line.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// A whole number (leading blanks and a sign allowed) in 0..255; anything
// that is no whole number reads as 0, a whole number out of range is a
// range error.
int preset_field(const std::string& field) {
  size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  if (field[start] == '+') ++start;
  long long value = 0;
  const char* first = field.data() + start;
  const char* last = field.data() + field.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return 0;
  if (value < 0 || value > 255) throw RangeError();
  return static_cast<int>(value);
}

KindValues preset_line(const std::string& line) {
  const size_t first_bar = line.find('|');
  if (first_bar == std::string::npos) return {0, 0, preset_field(line)};
  const size_t second_bar = line.find('|', first_bar + 1);
  const std::string seq = line.substr(first_bar + 1, second_bar == std::string::npos ? std::string::npos
                                                                                      : second_bar - first_bar - 1);
  const std::string max = second_bar == std::string::npos ? std::string() : line.substr(second_bar + 1);
  return {preset_field(line.substr(0, first_bar)), preset_field(seq), preset_field(max)};
}

bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && is_blank_or_control(text[first])) ++first;
  while (last > first && is_blank_or_control(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool case_insensitive_less(const std::string& a, const std::string& b) { return lower_case(a) < lower_case(b); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<KindValues> parse_preset(const std::string& text) {
  std::vector<std::string> lines = text_lines(text);
  if (lines.size() > area_kind_count) lines.resize(area_kind_count);
  std::vector<KindValues> kinds;
  for (const std::string& line : lines) kinds.push_back(preset_line(line));
  return kinds;
}

std::string format_preset(const DungeonSettings& settings) {
  std::string text;
  for (int kind = 1; kind <= area_kind_count; ++kind) {
    const KindValues values = kind_values(settings, kind);
    text += format_text("%3.3d|%3.3d|%3.3d\r\n", values.chance, values.seq, values.max);
  }
  return text;
}

std::string clean_preset_name(const std::string& typed) {
  static const std::string removed = "<>:\"/\\|?*{}%='";
  std::string name;
  for (char c : trimmed(typed)) {
    if (removed.find(c) != std::string::npos) continue;
    if (c == ' ' && !name.empty() && name.back() == ' ') continue;
    name += c;
  }
  name = trimmed(name);
  if (name.empty()) return name;
  if (lower_case(extension_of(name)) != preset_extension) name += preset_extension;
  return name;
}

void fill_presets_list(WindowState& state) {
  std::vector<PresetEntry> entries;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(preset_folder(), error)) {
    const std::string file = entry.path().filename().string();
    if (lower_case(extension_of(file)) == preset_extension) entries.push_back({without_extension(file), file});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PresetEntry& a, const PresetEntry& b) { return case_insensitive_less(a.name, b.name); });
  entries.insert(entries.begin(), PresetEntry{});
  state.presets = std::move(entries);
  state.selected_preset = 0;
}

void choose_preset(WindowState& state, int index) {
  state.selected_preset = index;
  if (index <= 0 || index >= static_cast<int>(state.presets.size())) return;
  const std::string path = preset_folder() + state.presets[static_cast<size_t>(index)].file;
  if (!file_exists(path)) return;
  // The whole file is read before anything changes: a bad value leaves
  // level record 3 and the panel as they were.
  const std::vector<KindValues> kinds = parse_preset(read_file(path));
  DungeonSettings& settings = level_table[panel_level].dungeon;
  for (size_t i = 0; i < kinds.size(); ++i) set_kind_values(settings, static_cast<int>(i) + 1, kinds[i]);
  show_settings_panel(state);
}

std::string save_settings_as(WindowState& state) {
  // Before the first generation there is no chosen level to save from.
  if (current_level.level_index == 0) return "";
  const std::string folder = preset_folder();
  if (!ensure_folder(folder)) return "";
  const int selected = state.selected_preset;
  const bool preset_selected = selected > 0 && selected < static_cast<int>(state.presets.size());
  const std::string proposed = preset_selected ? state.presets[static_cast<size_t>(selected)].name : "";
  if (!state.hooks.ask_text) return "";
  // Cancel saves nothing, whatever is selected.
  const std::optional<std::string> typed = state.hooks.ask_text(
      {.caption = "Save settings", .prompt = "Enter a name for the settings", .initial = proposed, .refusal = {}});
  if (!typed) return "";
  const std::string name = clean_preset_name(*typed);
  if (name.empty()) return "";
  // A refusal shows its message, but the values are saved all the same.
  apply_settings_panel(state);
  write_whole_file(folder + name, format_preset(level_table[current_level.level_index].dungeon));
  fill_presets_list(state);
  state.selected_preset = -1;
  for (size_t i = 1; i < state.presets.size(); ++i)
    if (state.presets[i].name == without_extension(name)) {
      state.selected_preset = static_cast<int>(i);
      break;
    }
  return folder + name;
}
