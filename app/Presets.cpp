#include "Presets.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <cstring>

#include "Files.h"
#include "GAME_File.h"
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

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where a value came from, for the message that refuses it.
struct ValueSource {
  const std::string& file_name;
  int line;  // 1-based; line k holds kind k
  const char* field;
};

// A whole number (blanks around it and a sign allowed) in 0..255; anything
// that is no whole number reads as 0, a whole number out of range is
// refused with its file, line, kind and value.
int preset_field(const std::string& text, const ValueSource& source) {
  size_t start = 0, end = text.size();
  while (start < end && is_blank(text[start])) ++start;
  while (end > start && is_blank(text[end - 1])) --end;
  if (start < end && text[start] == '+') ++start;
  long long value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + end;
  const auto [stop, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range && stop == last)
    value = first[0] == '-' ? -1 : largest_preset_value + 1;
  else if (error != std::errc() || stop != last || first == last)
    return 0;
  if (value < 0 || value > largest_preset_value)
    throw FileRefusal(source.file_name,
                      format_text("line %d: the %s %s %s is outside 0..%d", source.line, area_kind_names[source.line],
                                  source.field, std::string(first, last).c_str(), largest_preset_value));
  return static_cast<int>(value);
}

KindValues preset_line(const std::string& line, int number, const std::string& file_name) {
  const size_t first_bar = line.find('|');
  if (first_bar == std::string::npos) return {0, 0, preset_field(line, {file_name, number, "maximum"})};
  const size_t second_bar = line.find('|', first_bar + 1);
  const std::string seq = line.substr(first_bar + 1, second_bar == std::string::npos ? std::string::npos
                                                                                      : second_bar - first_bar - 1);
  const std::string max = second_bar == std::string::npos ? std::string() : line.substr(second_bar + 1);
  return {preset_field(line.substr(0, first_bar), {file_name, number, "chance"}),
          preset_field(seq, {file_name, number, "sequence chance"}), preset_field(max, {file_name, number, "maximum"})};
}

// Refuses a preset that is not 8-bit text: UTF-16 or UTF-32 (a byte order
// mark, or zero bytes between the characters) or other control characters.
void refuse_unless_plain_text(const std::vector<std::string>& lines, const std::string& file_name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool wide_mark = i == 0 && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF"));
    const bool control = std::any_of(line.begin(), line.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte < ' ' && c != '\t') || byte == 0x7F;
    });
    if (wide_mark || control)
      throw FileRefusal(file_name, format_text("line %zu is not plain text (%s); a preset is 8-bit text of nine lines "
                                               "such as 050|100|000",
                                               i + 1, wide_mark || line.find('\0') != std::string::npos
                                                          ? "UTF-16 or UTF-32?"
                                                          : "control characters"));
  }
}

bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; }

std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && is_blank_or_control(text[first])) ++first;
  while (last > first && is_blank_or_control(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool case_insensitive_less(const std::string& a, const std::string& b) { return lower_case(a) < lower_case(b); }

// The text of a preset file, refused (naming it) when it cannot be read, is
// a folder or is longer than a preset may be.
std::string read_preset_file(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) throw FileRefusal(path, "it is a folder, not a preset file");
  // A named pipe or a device would keep the window waiting.
  if (fs::exists(status) && !fs::is_regular_file(status)) throw FileRefusal(path, "it is not a regular file");
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path, bytes, largest_preset_file))
    throw FileRefusal(path, std::string("it cannot be read: ") + std::strerror(errno));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<KindValues> parse_preset(const std::string& text, const std::string& file_name) {
  // A UTF-8 byte order mark (as some editors write) is no part of line 1.
  const std::string utf8_mark = "\xEF\xBB\xBF";
  std::vector<std::string> lines = text_lines(text.starts_with(utf8_mark) ? text.substr(utf8_mark.size()) : text);
  if (lines.size() > area_kind_count) lines.resize(area_kind_count);
  refuse_unless_plain_text(lines, file_name);
  std::vector<KindValues> kinds;
  for (const std::string& line : lines)
    kinds.push_back(preset_line(line, static_cast<int>(kinds.size()) + 1, file_name));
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
    // Control characters (a pasted line break, a tab) never reach a file name.
    if (removed.find(c) != std::string::npos || (is_blank_or_control(c) && c != ' ')) continue;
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
  std::error_code error;
  if (!fs::exists(fs::symlink_status(path, error))) return;
  // The whole file is read before anything changes: a bad value leaves
  // level record 3 and the panel as they were.
  const std::vector<KindValues> kinds = parse_preset(read_preset_file(path), path);
  DungeonSettings& settings = level_table[panel_level].dungeon;
  for (size_t i = 0; i < kinds.size(); ++i) set_kind_values(settings, static_cast<int>(i) + 1, kinds[i]);
  show_settings_panel(state);
}

std::string save_settings_as(WindowState& state) {
  // Before the first generation there is no chosen level to save from.
  if (current_level.level_index == 0) return "";
  const std::string folder = preset_folder();
  if (const std::string problem = folder_creation_problem(folder); !problem.empty()) throw FileWriteError(problem);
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
