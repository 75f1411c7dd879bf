/*
 * Turns typed seeds into the random generator's state and builds the text shown under the map.
 * parse_seed is the single check behind both the dialog's refusal and the answer taken afterwards.
 */
#include "Seed_Commands.h"

#include <cctype>

#include "GAME_Dice.h"
#include "Generate_Dungeon.h"

const char* const seed_refusal_text = "A seed is a whole number from 0 to 4294967295.";

std::string seed_label_text(const WindowState& state) {
  return state.notice.empty() ? state.map_label : state.notice;
}

std::string seed_map_label(uint32_t seed, int level, bool custom) {
  return "Seed " + std::to_string(seed) + ", level " + std::to_string(level) + (custom ? ", custom settings" : "");
}

std::string step_map_label(int step, int area_count) {
  return "Step " + std::to_string(step) + ", " + std::to_string(area_count) + (area_count == 1 ? " area" : " areas");
}

std::optional<uint32_t> parse_seed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // Ten digits at most keep the uint64_t sum from overflowing; "4294967296" still passes here and
  // is refused by the UINT32_MAX test.
  if (first == last || last - first > 10) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = first; i < last; ++i) {
    // Signs and inner blanks are refused: "+5" and "1 2" give nothing.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

bool generate_from_seed(WindowState& state) {
  if (!state.hooks.ask_text) return false;
  const TextQuestion question{
      .caption = "Generate from seed",
      .prompt = "Seed:",
      .initial = state.map_level != 0 ? std::to_string(state.map_seed) : "",
      .refusal = [](const std::string& answer) { return parse_seed(answer) ? "" : seed_refusal_text; }};
  const std::optional<std::string> answer = state.hooks.ask_text(question);
  // The dialog refuses what is no seed; a hook without that check is held to it here.
  const std::optional<uint32_t> seed = answer ? parse_seed(*answer) : std::nullopt;
  if (!seed) return false;
  // The seed is stored just before generate_dungeon runs, so that run starts from it.
  rand_seed = *seed;
  return generate_dungeon(state);
}
