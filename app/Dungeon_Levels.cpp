/*
 * Builds single levels of a dungeon reproducibly. Each level's seed comes from the dungeon seed,
 * the level and an attempt number, and a level that fails to set up is retried with the next
 * attempt's seed. Also names level files and reads a level range typed by the user.
 */
#include "Dungeon_Levels.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "GAME_Dice.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "Generation_Commands.h"

// The low 16 bits of attempt go to bits 48-63, the dungeon seed to bits 16-47 and the low 16 bits
// of level to bits 0-15. Each triple with attempt and level below 65536 therefore packs to a
// distinct number before mixing.
uint32_t dungeon_level_seed(uint32_t dungeon_seed, int level, int attempt) {
  // A fixed 64-bit mix (the finaliser of SplitMix64) of the three numbers:
  // no two neighbouring levels, seeds or attempts give related random
  // sequences.
  uint64_t z = (static_cast<uint64_t>(static_cast<uint16_t>(attempt)) << 48 |
                static_cast<uint64_t>(dungeon_seed) << 16 | static_cast<uint16_t>(level)) +
               0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// Returns the first portal, counting from index 1, that lies on this level and leads to the level
// above; 0 for level 1 or when none does.
int arrival_portal_index(int level) {
  if (level <= 1) return 0;
  for (int i = 1; i <= portals.highest(); ++i)
    if (portals[i].portal_level == level && portals[i].destination_level == level - 1) return i;
  return 0;
}

namespace {

// One attempt at the level from seed.
bool build_level_from(uint32_t seed, int level) {
  // The generator seed is set before loading, so the load and the set-up both draw from it.
  rand_seed = seed;
  load_level(level);
  // load_level zeroed the engine state; the arrival goes in after it.
  if (const int arrival = arrival_portal_index(level); arrival != 0) {
    engine_state.arrival_portal = portals[arrival].portal_id;
    engine_state.arrival_kind = 2;
  }
  return set_up_loaded_level(seed);
}

}  // namespace

std::optional<uint32_t> build_dungeon_level(uint32_t dungeon_seed, int level) {
  if (shutting_down) return std::nullopt;
  // Message boxes raised during the attempts are captured instead of shown; the last report is
  // shown only if every attempt failed.
  const MessageBoxHandler shown = installed_message_box_handler();
  std::string last_report;
  set_message_box_handler([&last_report](const std::string& text) { last_report = text; });
  std::optional<uint32_t> built;
  try {
    // A failed set-up can set shutting_down. It is cleared before every attempt but the last, so
    // after a final failure it stays as the set-up left it.
    for (int attempt = 0; attempt < dungeon_level_attempts && !built; ++attempt) {
      const uint32_t seed = dungeon_level_seed(dungeon_seed, level, attempt);
      if (build_level_from(seed, level)) {
        built = seed;
      } else if (attempt + 1 < dungeon_level_attempts) {
        // The failed set-up left nothing behind that the next load does not reset.
        shutting_down = false;
      }
    }
  } catch (...) {
    // The previous handler is restored on both ways out, including a throw.
    set_message_box_handler(shown);
    throw;
  }
  set_message_box_handler(shown);
  if (!built) show_message_box(last_report);
  return built;
}

std::string level_file_stem(int level, int last_level) {
  // The width is the digit count of last_level, at least 2: level 3 of 12 gives "level-03", and
  // level 7 of 120 gives "level-007". The min keeps a number wider than that from underflowing the
  // pad.
  const size_t width = std::max<size_t>(2, std::to_string(last_level).size());
  std::string number = std::to_string(level);
  return "level-" + std::string(width - std::min(width, number.size()), '0') + number;
}

bool parse_level_range(const std::string& text, int& first, int& last) {
  const char* at = text.data();
  const char* const end = at + text.size();
  auto level = [&at, end](int& value) {
    // Each number must start with a digit, so signs and spaces fail. from_chars reports an error
    // for values too large for int, and 1..255 is enforced after it.
    if (at == end || *at < '0' || *at > '9') return false;
    const auto [next, error] = std::from_chars(at, end, value);
    at = next;
    return error == std::errc() && value >= 1 && value <= 255;
  };
  if (!level(first)) return false;
  last = first;
  if (at != end && *at == '-') {
    ++at;
    if (!level(last)) return false;
  }
  // Trailing text or a reversed range fails: "3" gives 3 to 3 and "2-5" gives 2 to 5, while "5-2"
  // and "2-" fail.
  return at == end && first <= last;
}
