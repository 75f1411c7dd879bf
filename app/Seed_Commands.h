// The seed of the map on show and "Generate from seed...": a map made from a
// typed seed is the map "dungeon-cli generate --seed S" makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Window_State.h"

// "Seed 1234567, level 6" for the map "Generate dungeon" made last; "" while
// no such map is on show (none yet, or a step-mode map).
std::string seed_label_text(const WindowState& state);

// A seed typed by a user: decimal digits for 0..4294967295, blanks around
// them allowed; nothing for any other text.
std::optional<uint32_t> parse_seed(const std::string& text);

// "Generate from seed...": asks for a seed (offering the seed of the map on
// show); a valid answer becomes the random generator's state and "Generate
// dungeon" runs, drawing the level as it always does. A cancelled dialog or
// text that is no seed changes nothing. True when a map was made.
bool generate_from_seed(WindowState& state);
