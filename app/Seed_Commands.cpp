#include "Seed_Commands.h"

#include <cctype>

#include "GAME_Dice.h"
#include "Generate_Dungeon.h"

std::string seed_label_text(const WindowState& state) {
  if (state.map_level == 0) return "";
  return "Seed " + std::to_string(state.map_seed) + ", level " + std::to_string(state.map_level);
}

std::optional<uint32_t> parse_seed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  if (first == last || last - first > 10) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = first; i < last; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

bool generate_from_seed(WindowState& state) {
  if (!state.hooks.ask_text) return false;
  const std::string offered = state.map_level != 0 ? std::to_string(state.map_seed) : "";
  const std::optional<uint32_t> seed = parse_seed(state.hooks.ask_text("Generate from seed", "Seed:", offered));
  if (!seed) return false;
  rand_seed = *seed;
  return generate_dungeon(state);
}
