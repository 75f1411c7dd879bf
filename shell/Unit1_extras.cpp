// The tabletop extras in the free column space below the tabletop options
// (the scene file and the key page beside every export, secret doors in
// the scene, furniture symbols, the player's map) and the label that names
// the seed of the map on show.
#include "Unit1.h"

namespace {

QCheckBox* extra_check_box(QWidget* parent, const char* name, const char* caption, int row) {
  auto* control = new QCheckBox(caption, parent);
  // Five rows share the group's inside (21..89 under its caption), 13 or 14
  // units apart.
  place(control, name, 16, 21 + 68 * row / 5, 145, 14);
  fit_caption(control);
  return control;
}

}  // namespace

void TForm1::create_extras() {
  Extras_GroupBox = new QGroupBox(" Extras ", this);
  place(Extras_GroupBox, "Extras_GroupBox", 312, 362, 169, 93);
  WriteVtt_CheckBox = extra_check_box(Extras_GroupBox, "WriteVtt_CheckBox", "Also write VTT file", 0);
  VttSecretDoors_CheckBox = extra_check_box(Extras_GroupBox, "VttSecretDoors_CheckBox", "VTT secret doors", 1);
  WriteKey_CheckBox = extra_check_box(Extras_GroupBox, "WriteKey_CheckBox", "Also write key", 2);
  Furniture_CheckBox = extra_check_box(Extras_GroupBox, "Furniture_CheckBox", "Furniture", 3);
  PlayerMap_CheckBox = extra_check_box(Extras_GroupBox, "PlayerMap_CheckBox", "Player map", 4);

  Seed_Label = new QLabel(this);
  Seed_Label->setObjectName("Seed_Label");
  place_seed_label();
}

void TForm1::place_seed_label() {
  const QRect view = PaintBox1->geometry();
  Seed_Label->setGeometry(view.left(), view.bottom() + 5, view.width(), 17);
}
