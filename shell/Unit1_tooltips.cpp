// A tooltip of a few words on every control of the window.
#include "Unit1.h"

namespace {

// One tooltip, matched to a control by its object name.
struct Tip {
  const char* name;
  const char* text;
};

// Entries are looked up by the object names that place sets. An entry whose name matches no child
// is skipped without effect.
const Tip tips[] = {
    {"PaintBox1", "The map; right-click to copy or export it"},
    {"Help_Button", "Open the user's guide"},
    {"ExportSize_RadioGroup", "Picture size of exported maps"},
    {"ExportMap_Button", "Save the map as a PNG picture in the export folder (Ctrl+S)"},
    {"OpenExportFolder_Button", "Show the folder with the exported maps"},
    {"Style_RadioGroup", "Colours of the map"},
    {"Grid_CheckBox", "Lines between the cells"},
    {"AreaNumbers_CheckBox", "The number of every area"},
    {"TabletopBlockWalls_CheckBox", "Walls drawn as solid blocks"},
    {"TabletopFlavourWalls_CheckBox", "A wide band along the walls"},
    {"TabletopLineWalls_CheckBox", "A line along the walls"},
    {"TabletopNoise_CheckBox", "Paper-like grain on the picture"},
    {"GenerateDungeon_Button", "Build a new dungeon (F5, Enter; Ctrl+G for a seed)"},
    {"MassGenerate_Button", "Build and export many dungeons in a row (Esc cancels)"},
    {"Number_Edit", "How many dungeons \"Mass\" builds"},
    {"Number_UpDown", "How many dungeons \"Mass\" builds"},
    {"StartStep_Button", "Watch a dungeon grow one step at a time (F8)"},
    {"Step_Button", "Grow the dungeon by one step (F9)"},
    {"FinalizeStep_Button", "Finish the dungeon: doors, stairs and contents (F12)"},
    {"WriteVtt_CheckBox", "Also write a Universal VTT scene (.dd2vtt, the player's map) beside every exported PNG"},
    {"VttSecretDoors_CheckBox", "Secret doors become closed doors in the VTT scene instead of walls"},
    {"WriteKey_CheckBox", "Also write the map key, a page describing each numbered area, beside every exported PNG"},
    {"Furniture_CheckBox", "Symbols for stairs, teleporters, lights, containers, statues and pillars"},
    {"PlayerMap_CheckBox", "A map for the players: secret doors drawn as wall, no area numbers"},
    {"Seed_Label", "The seed and level of the map, or what the last command did"},
    {"UseCustomSettings_CheckBox", "Build with the values below instead of the levels' own"},
    {"Reset_Button", "Back to the levels' own values"},
    {"Settings_ComboBox", "Load saved settings"},
    {"SaveSettings_Button", "Save the values below under a name"},
    {"Chance_Label", "How often each kind is chosen (weight)"},
    {"Sequential_Label", "Percent chance that a kind follows its own kind"},
    {"MaxAmount_Label", "Most areas of each kind per dungeon (0: no limit)"},
    {"AreaSettings_GroupBox", "Your own mix of area kinds"},
    {"Options_GroupBox", "What the map shows"},
    {"TabletopOptions_GroupBox", "Options of the tabletop styles"},
    {"Extras_GroupBox", "Furniture symbols, the player's map, VTT scenes and map keys"},
};

// In the same order as the kinds, 1 to 9, so kind_words[kind - 1] names the plural of that row.
const char* const kind_words[] = {"corridors", "rooms",  "circular rooms", "ellipses", "polygons",
                                  "tunnels",   "caves",  "specials",       "vaults"};

}  // namespace

// Must run after the controls exist. findChild searches all descendants, so controls inside group
// boxes are found as well.
void TForm1::set_tooltips() {
  for (const Tip& tip : tips)
    if (auto* control = findChild<QWidget*>(tip.name)) control->setToolTip(tip.text);
  // The kind rows are reached through kind_rows rather than by name. Both halves of each spin
  // edit, the edit and its up-down, get the same text: kind 4 gives "Most ellipses per dungeon (0:
  // no limit)".
  for (int kind = 1; kind <= 9; ++kind) {
    const QString words = kind_words[kind - 1];
    const Kind_Row& row = kind_rows[kind];
    row.label->setToolTip("Settings for " + words);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* control : {static_cast<QWidget*>(row.chance_edit), static_cast<QWidget*>(row.chance)})
      control->setToolTip("How often " + words + " are chosen (weight)");
    for (QWidget* control : {static_cast<QWidget*>(row.seq_edit), static_cast<QWidget*>(row.seq)})
      control->setToolTip("Percent chance that " + words + " follow their own kind");
    for (QWidget* control : {static_cast<QWidget*>(row.max_edit), static_cast<QWidget*>(row.max)})
      control->setToolTip("Most " + words + " per dungeon (0: no limit)");
  }
}
