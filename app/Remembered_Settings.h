// The window's choices kept between runs: the style, the map and tabletop
// options, the extras, the export size and the mass count, as key and text
// pairs the window stores in the user's configuration folder.
#pragma once

#include <map>
#include <string>

#include "Window_State.h"

using RememberedValues = std::map<std::string, std::string>;

// The choices of the state: "style" (its name), the options as "true" or
// "false", "export_size" (the picture side) and "mass_count".
RememberedValues remembered_values(const WindowState& state);

// Takes every value that is well-formed and in range into the state;
// anything missing, unknown or damaged leaves the state's value as it was.
// The enabled state of controls that follow a check box is brought up to date.
void restore_remembered(WindowState& state, const RememberedValues& values);
