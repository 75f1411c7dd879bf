/*
 * Keeps the enabled state of the window's named controls in WindowState::controls and switches it
 * by name. initial_controls lists the busy set first, then the settings panel. disable_busy_set
 * and restore_busy_set bracket a running command. Restoring ends with follow_parent_controls, so
 * each dependent box is worked out again from its parent after the parent's own state is set.
 * Lookups scan the list in order, so a name must match exactly as it is built here.
 */
#include "Window_State.h"

#include <stdexcept>

const std::vector<std::string> busy_set_names = {
    "GenerateDungeon_Button",        "MassGenerate_Button",           "Number_Edit",
    "Number_UpDown",                 "StartStep_Button",              "Step_Button",
    "FinalizeStep_Button",           "ExportMap_Button",              "Style_RadioGroup",
    "AreaNumbers_CheckBox",          "Grid_CheckBox",                 "TabletopBlockWalls_CheckBox",
    "TabletopFlavourWalls_CheckBox", "TabletopLineWalls_CheckBox",    "TabletopNoise_CheckBox",
    "ExportSize_RadioGroup",         "UseCustomSettings_CheckBox",    "OpenExportFolder_Button",
    "Help_Button",                   "WriteVtt_CheckBox",             "VttSecretDoors_CheckBox",
    "WriteKey_CheckBox",             "Furniture_CheckBox",            "PlayerMap_CheckBox"};

const std::vector<DependentControl> dependent_controls = {
    {"VttSecretDoors_CheckBox", "WriteVtt_CheckBox", &WindowState::write_uvtt}};

std::vector<std::string> settings_panel_names() {
  static const char* const kinds[] = {"Corridor", "Room",    "Circular", "Ellipse", "Polygon",
                                      "Tunnel",   "Cave",    "Special",  "Vault"};
  std::vector<std::string> names = {"Settings_ComboBox", "Reset_Button", "SaveSettings_Button"};
  // Kind varies fastest, then edit before up-down, then column. CorridorChances_Edit through
  // VaultChances_Edit come first, and the list holds 3 + 3 × 2 × 9 = 57 names.
  for (const char* column : {"Chances", "Sequential", "MaxAmount"})
    for (const char* control : {"_Edit", "_UpDown"})
      for (const char* kind : kinds) names.push_back(std::string(kind) + column + control);
  return names;
}

namespace {
// Enabled when the busy set is restored: all but the step buttons and the
// controls whose parent box starts unticked.
bool enabled_when_idle(const std::string& name) {
  // Step mode enables these itself, so a restored window never offers a step without a started
  // dungeon.
  if (name == "Step_Button" || name == "FinalizeStep_Button") return false;
  for (const DependentControl& dependent : dependent_controls)
    if (dependent.name == name) return false;
  return true;
}
}  // namespace

std::vector<ControlState> initial_controls() {
  std::vector<ControlState> controls;
  // The busy set starts as a restore would leave it, so the dependent box starts disabled because
  // its parent starts unticked.
  for (const std::string& name : busy_set_names) controls.push_back({name, enabled_when_idle(name)});
  for (const std::string& name : settings_panel_names()) controls.push_back({name, false});
  return controls;
}

namespace {
size_t control_index(const WindowState& state, const std::string& name) {
  for (size_t i = 0; i < state.controls.size(); ++i)
    if (state.controls[i].name == name) return i;
  throw std::out_of_range("no control " + name);
}
}  // namespace

bool is_enabled(const WindowState& state, const std::string& name) {
  return state.controls[control_index(state, name)].enabled;
}

void set_enabled(WindowState& state, const std::string& name, bool enabled) {
  state.controls[control_index(state, name)].enabled = enabled;
}

void enable_settings_panel(WindowState& state, bool on) {
  for (const std::string& name : settings_panel_names()) set_enabled(state, name, on);
}

void disable_busy_set(WindowState& state) {
  for (const std::string& name : busy_set_names) set_enabled(state, name, false);
  enable_settings_panel(state, false);
  // Set only after every control is off, so a refresh in between shows nothing enabled for a busy
  // command.
  state.busy = true;
}

void restore_busy_set(WindowState& state) {
  for (const std::string& name : busy_set_names) set_enabled(state, name, enabled_when_idle(name));
  enable_settings_panel(state, state.use_custom_settings);
  state.busy = false;
  // Must follow the busy set's own restore: is_enabled then sees WriteVtt_CheckBox enabled again.
  // Run earlier, it would leave VttSecretDoors_CheckBox disabled.
  follow_parent_controls(state);
}

void follow_parent_controls(WindowState& state) {
  // state.*parent_ticked reads the flag the entry points to, for example write_uvtt. When it is
  // false, the box stays disabled even with its parent enabled.
  for (const DependentControl& dependent : dependent_controls)
    set_enabled(state, dependent.name, state.*dependent.parent_ticked && is_enabled(state, dependent.parent));
}

void refresh_window(const WindowState& state) {
  if (state.hooks.refresh) state.hooks.refresh();
}
