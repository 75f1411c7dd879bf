/*
 * Converts the window's remembered choices to and from text key-value pairs. flag_keys lists each
 * yes-or-no choice with a member pointer either into state.options or into the state itself, so
 * one loop both writes and reads them. Reading is lenient: a key is taken only when its text
 * matches a known value exactly, otherwise the state keeps its own value.
 */
#include "Remembered_Settings.h"

#include <optional>

#include "Map_Export.h"
#include "Seed_Commands.h"

namespace {

// The yes-or-no choices with their keys.
struct FlagKey {
  const char* key;
  bool MapOptions::*option;
  bool WindowState::*extra;
};
// Each row sets exactly one of option and extra; flag_of and flag_value pick whichever is
// non-null.
const FlagKey flag_keys[] = {
    {"grid", &MapOptions::grid, nullptr},
    {"area_numbers", &MapOptions::area_numbers, nullptr},
    {"block_walls", &MapOptions::block_walls, nullptr},
    {"flavour_walls", &MapOptions::flavour_walls, nullptr},
    {"line_walls", &MapOptions::line_walls, nullptr},
    {"grain", &MapOptions::grain, nullptr},
    {"furniture", &MapOptions::furniture, nullptr},
    {"player_map", &MapOptions::player_map, nullptr},
    {"write_vtt", nullptr, &WindowState::write_uvtt},
    {"vtt_secret_doors", nullptr, &WindowState::uvtt_secret_doors},
    {"write_key", nullptr, &WindowState::write_key},
};

bool& flag_of(WindowState& state, const FlagKey& key) {
  return key.option ? state.options.*key.option : state.*key.extra;
}
bool flag_value(const WindowState& state, const FlagKey& key) {
  return key.option ? state.options.*key.option : state.*key.extra;
}

// Reuses the seed parser (decimal digits, blanks around them) and caps the value at 100000, so
// export sizes and mass counts fit an int.
std::optional<int> whole_number(const std::string& text) {
  const std::optional<uint32_t> value = parse_seed(text);
  if (!value || *value > 100000) return std::nullopt;
  return static_cast<int>(*value);
}

const std::string* find_value(const RememberedValues& values, const std::string& key) {
  const auto found = values.find(key);
  return found == values.end() ? nullptr : &found->second;
}

}  // namespace

RememberedValues remembered_values(const WindowState& state) {
  RememberedValues values;
  values["style"] = style_names[state.options.style];
  for (const FlagKey& key : flag_keys)
    values[key.key] = flag_value(state, key) ? "true" : "false";
  values["export_size"] = std::to_string(export_sizes[state.export_size_index]);
  values["mass_count"] = std::to_string(state.mass_count);
  return values;
}

void restore_remembered(WindowState& state, const RememberedValues& values) {
  if (const std::string* style = find_value(values, "style"))
    for (int index = 0; index <= 3; ++index)
      if (*style == style_names[index]) state.options.style = index;
  for (const FlagKey& key : flag_keys)
    if (const std::string* text = find_value(values, key.key)) {
      // Only the exact texts "true" and "false" count; "True" or "1" leaves the flag as it was.
      if (*text == "true") flag_of(state, key) = true;
      if (*text == "false") flag_of(state, key) = false;
    }
  if (const std::string* text = find_value(values, "export_size"))
    if (const std::optional<int> side = whole_number(*text))
      for (int index = 0; index <= 4; ++index)
        if (export_sizes[index] == *side) state.export_size_index = index;
  if (const std::string* text = find_value(values, "mass_count"))
    if (const std::optional<int> count = whole_number(*text))
      if (*count >= 10 && *count <= 100 && *count % 10 == 0) state.mass_count = *count;
  // While busy, the enabled state of the controls is left as it is.
  if (!state.busy) follow_parent_controls(state);
}
