// The label under the map and "Generate from seed...": a map made from a
// typed seed is the map "dungeon-cli generate --seed S" makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Window_State.h"

// What the label under the map says: the last command's notice while there
// is one, otherwise state.map_label ("" before the first map).
std::string seed_label_text(const WindowState& state);

// "Seed 1234567, level 6" for a map "Generate dungeon" made, with
// ", custom settings" when they were in use.
std::string seed_map_label(uint32_t seed, int level, bool custom);
// "Step 40, 17 areas" for a map in step mode after `step` dig steps.
std::string step_map_label(int step, int area_count);

// A seed typed by a user: decimal digits for 0..4294967295, blanks around
// them allowed; nothing for any other text.
std::optional<uint32_t> parse_seed(const std::string& text);
// The dialog's answer to a text that is no seed.
extern const char* const seed_refusal_text;

// "Generate from seed...": asks for a seed (offering the seed of the map on
// show); the dialog refuses text that is no seed. A valid answer becomes
// the random generator's state and "Generate dungeon" runs, drawing the
// level as it always does. Cancel changes nothing. True when a map was made.
bool generate_from_seed(WindowState& state);
