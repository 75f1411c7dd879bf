// The area settings panel inside AreaSettings_GroupBox: "Use custom
// settings", "Reset", the preset list, "Save as" and one row of spin edits
// (Chance, Seq, Max) per area kind.
#include "Presets.h"
#include "Settings_Panel.h"
#include "Unit1.h"

namespace {

// The row label names keep the window's spelling, "Eliipse_Label" included.
struct Kind_Names {
  // The object name of the row label.
  const char* label_name;
  // The text the label shows.
  const char* caption;
  // The prefix of the row's edit and up-down names, for example "CorridorChances_Edit".
  const char* kind;
};
// Indexed by kind - 1, since kind_rows and the kinds run from 1 to 9.
const Kind_Names kind_names[9] = {
    {"Corridor_Label", "Corridor", "Corridor"}, {"Room_Label", "Room", "Room"},
    {"Circular_Label", "Circular", "Circular"}, {"Eliipse_Label", "Ellipse", "Ellipse"},
    {"Polygon_Label", "Polygon", "Polygon"},    {"Tunnel_Label", "Tunnel", "Tunnel"},
    {"Cave_Label", "Cave", "Cave"},             {"Special_Label", "Special", "Special"},
    {"Vault_Label", "Vault", "Vault"}};

// Vertical centring is always added to the alignment passed in.
QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height, Qt::Alignment alignment) {
  auto* control = new QLabel(caption, parent);
  place(control, name, left, top, width, height);
  control->setAlignment(alignment | Qt::AlignVCenter);
  control->setFont(tahoma(13));
  return control;
}

// One spin edit: a borderless edit of 33 x 24 with an up-down of 16 x 24
// attached to its right, 0..100 in steps of 1.
Up_Down* spin_edit(QWidget* parent, const std::string& name, int left, int top, QLineEdit** edit) {
  *edit = new QLineEdit("0", parent);
  // The temporary string lives until the end of the full expression, so c_str stays valid for the
  // call to place.
  place(*edit, (name + "_Edit").c_str(), left, top, 33, 24);
  (*edit)->setFrame(false);
  (*edit)->setFont(tahoma(15));
  set_background(*edit, QColor(170, 170, 170));
  // The up-down is handed its edit; the edit starts at "0", the bottom of the 0..100 range.
  auto* up_down = new Up_Down(parent, *edit, 0, 100, 1);
  place(up_down, (name + "_UpDown").c_str(), left + 33, top, 16, 24);
  return up_down;
}

}  // namespace

// Every control here is a child of AreaSettings_GroupBox, so its coordinates are inside the group.
void TForm1::create_settings_panel() {
  QWidget* panel = AreaSettings_GroupBox;
  UseCustomSettings_CheckBox = new QCheckBox("Use custom settings", panel);
  place(UseCustomSettings_CheckBox, "UseCustomSettings_CheckBox", 16, 24, 137, 17);
  fit_caption(UseCustomSettings_CheckBox);
  Reset_Button = new QPushButton("Reset", panel);
  place(Reset_Button, "Reset_Button", 192, 24, 67, 25);
  // As with button(), Enter on a focused "Reset" clicks it.
  Reset_Button->setAutoDefault(true);
  Settings_ComboBox = new QComboBox(panel);
  place(Settings_ComboBox, "Settings_ComboBox", 16, 56, 161, 24);
  Settings_ComboBox->setEditable(false);
  set_background(Settings_ComboBox, QColor(170, 170, 170));
  SaveSettings_Button = new QPushButton("Save as", panel);
  place(SaveSettings_Button, "SaveSettings_Button", 192, 56, 67, 25);
  SaveSettings_Button->setAutoDefault(true);

  const Qt::Alignment left_aligned = Qt::AlignLeft;
  // The column headers stand at x 80, 144 and 208, the same lefts as the three spin edits of each
  // row.
  Chance_Label = label(panel, "Chance_Label", "Chance", 80, 99, 49, 16, left_aligned);
  Sequential_Label = label(panel, "Sequential_Label", "Seq", 144, 99, 49, 16, left_aligned);
  MaxAmount_Label = label(panel, "MaxAmount_Label", "Max", 208, 99, 49, 16, left_aligned);

  // Rows are 32 apart, so kind 9 starts at 120 + 256 = 376; with its height of 24 it ends at 400,
  // inside the 417-high group.
  for (int kind = 1; kind <= 9; ++kind) {
    const Kind_Names& names = kind_names[kind - 1];
    Kind_Row& row = kind_rows[kind];
    const int top = 120 + 32 * (kind - 1);
    // Right-aligned with the right edge at 69.
    row.label = label(panel, names.label_name, names.caption, 8, 123 + 32 * (kind - 1), 61, 16,
                      Qt::AlignRight);
    const std::string kind_name = names.kind;
    row.chance = spin_edit(panel, kind_name + "Chances", 80, top, &row.chance_edit);
    row.seq = spin_edit(panel, kind_name + "Sequential", 144, top, &row.seq_edit);
    row.max = spin_edit(panel, kind_name + "MaxAmount", 208, top, &row.max_edit);
  }
}

void TForm1::UseCustomSettings_CheckBoxClick() {
  // The checkbox has already toggled when clicked fires, so isChecked gives the new value.
  run_command([this] { use_custom_settings(state, UseCustomSettings_CheckBox->isChecked()); });
}

void TForm1::Settings_ComboBoxClick() {
  // currentIndex is the item that was just activated.
  run_command([this] { choose_preset(state, Settings_ComboBox->currentIndex()); });
}

void TForm1::SaveSettings_ButtonClick() {
  run_command([this] { save_settings_as(state); });
}

void TForm1::Reset_ButtonClick() {
  run_command([this] { reset_settings(state); });
}
