// The window's state as a plain record: the map style and options, the
// export size, the mass-run tags, which controls are enabled, the area
// settings panel and the preset list. The commands read and change it; the
// window copies its controls into it before a command and shows it after.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GAME_Level.h"
#include "Map_Export.h"
#include "Map_View.h"
#include "Range_Check.h"

// A control the commands enable and disable, by its name in the window.
struct ControlState {
  std::string name;
  bool enabled = true;
};

// The chance, seq and max values of one area kind.
struct KindValues {
  int chance = 0;
  int seq = 0;
  int max = 0;
  bool operator==(const KindValues&) const = default;
};
// The 27 spin positions of the area settings panel (0..100), per area kind
// 1 corridor .. 9 vault.
using PanelValues = CheckedArray<KindValues, 1, 9>;

// One entry of the preset list: the text shown and the file it came from in
// the preset folder. The blank entry 0 has neither.
struct PresetEntry {
  std::string name;
  std::string file;
};

// A question for the modal text input: its caption, prompt and initial
// text, and what the dialog refuses.
struct TextQuestion {
  std::string caption;
  std::string prompt;
  std::string initial;
  // "" when the answer may be taken, otherwise a short message saying why
  // not (the dialog stays open and shows it); empty: every answer is taken.
  std::function<std::string(const std::string& answer)> refusal;
};

// What the commands ask of the window while they run. Each may stay empty
// (no window: the command line and the tests).
struct WindowHooks {
  // Show the display picture and the enabled state of the controls at once,
  // before a long computation.
  std::function<void()> refresh;
  // Let the window handle its pending messages (a mass run between maps:
  // this is where Esc is seen).
  std::function<void()> process_messages;
  // A modal message box with a warning (the desktop could not open a file).
  std::function<void(const std::string& text)> warn;
  // A modal text input; nothing when it was cancelled (Cancel, Esc, the
  // close box).
  std::function<std::optional<std::string>(const TextQuestion& question)> ask_text;
  // A modal folder choice with caption and initial folder; "" when cancelled.
  std::function<std::string(const std::string& caption, const std::string& initial)> ask_folder;
};

// The controls in the window's order: the busy set first, then the area
// settings panel; Step_Button, FinalizeStep_Button and the panel start disabled.
std::vector<ControlState> initial_controls();

struct WindowState {
  MapOptions options;                                 // style and map options
  int export_size_index = default_export_size_index;  // item of the export size choice
  int mass_count = 10;                                // "Mass" number, 10..100
  int generate_tag = 0;  // 0: a single generation; the map number during a mass run
  int mass_tag = 0;      // 1 while a mass run goes; Esc sets it to 0
  bool busy = false;     // the busy set is disabled by a running command
  std::vector<ControlState> controls = initial_controls();
  std::string focus_request;  // the control that should take the focus now ("" none)

  bool use_custom_settings = false;
  PanelValues panel{};
  std::vector<PresetEntry> presets{PresetEntry{}};  // entry 0 is the blank item
  int selected_preset = 0;                          // -1: nothing selected

  std::string status;  // the status text on the display, "" while it shows a map

  int paint_box_left = 512;  // the map view's position in the window
  int paint_box_top = 24;
  int map_view_side = 0;     // the map view's side after the last resize, in window pixels
  double device_pixel_ratio = 1.0;  // device pixels per window pixel of the map view's screen

  int fixed_level = 0;     // 0: each map draws its level; the command line may fix one
  uint32_t map_seed = 0;   // the random seed the current map began from
  int map_level = 0;       // the level "Generate dungeon" built from map_seed; 0 while no such map is on show
  bool map_custom = false; // the map on show was built with custom settings
  std::string map_label;   // what the label under the map says about the map on show
  std::string notice;      // what the last command did ("Saved ..."), shown until the next command

  bool write_uvtt = false;         // "Also write VTT file": a scene beside every exported PNG
  bool uvtt_secret_doors = false;  // secret doors as closed doors in those scenes
  bool write_key = false;          // "Also write key": the map key page beside every exported PNG

  // Level records 1..12 and the dungeon settings of record 3 as loaded:
  // unticking "Use custom settings" and "Reset" restore from them.
  std::vector<LevelRecord> saved_levels;
  DungeonSettings saved_dungeon{};

  WindowHooks hooks;
};

// The controls a running command disables, in the window's order: the
// window's own, then the " Extras " check boxes.
extern const std::vector<std::string> busy_set_names;
// Controls that are usable only while a check box of the busy set is
// ticked, with the state flag of that box: "VTT secret doors" follows "Also
// write VTT file".
struct DependentControl {
  std::string name;
  std::string parent;
  bool WindowState::*parent_ticked;
};
extern const std::vector<DependentControl> dependent_controls;
// Enables the dependent controls whose parent is ticked and enabled.
void follow_parent_controls(WindowState& state);
// The area settings panel's controls in the order they are enabled.
std::vector<std::string> settings_panel_names();

// Enabled state of a named control; an unknown name is a programming error
// (std::out_of_range).
bool is_enabled(const WindowState& state, const std::string& name);
void set_enabled(WindowState& state, const std::string& name, bool enabled);

// Enables or disables the preset list, "Reset", "Save as" and the 27 spin
// edits with their up-downs ("Use custom settings" is never disabled).
void enable_settings_panel(WindowState& state, bool on);

// Disables the busy set and the area settings panel and marks the state busy.
void disable_busy_set(WindowState& state);
// Re-enables the busy set except Step_Button and FinalizeStep_Button, which
// stay disabled, and the panel only while "Use custom settings" is ticked.
void restore_busy_set(WindowState& state);

// Runs the window's refresh hook, when there is one.
void refresh_window(const WindowState& state);
