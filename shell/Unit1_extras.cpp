// The tabletop extras in the free column space below the tabletop options
// (the scene file and the key page beside every export, secret doors in
// the scene, furniture symbols, the player's map) and the label that names
// the seed of the map on show.
#include "Unit1.h"

namespace {

QCheckBox* extra_check_box(QWidget* parent, const char* name, const char* caption, int top) {
  auto* control = new QCheckBox(caption, parent);
  place(control, name, 16, top, 145, 16);
  fit_caption(control);
  return control;
}

}  // namespace

void TForm1::create_extras() {
  Extras_GroupBox = new QGroupBox(" Extras ", this);
  place(Extras_GroupBox, "Extras_GroupBox", 312, 362, 169, 93);
  WriteVtt_CheckBox = extra_check_box(Extras_GroupBox, "WriteVtt_CheckBox", "Also write VTT file", 21);
  VttSecretDoors_CheckBox =
      extra_check_box(Extras_GroupBox, "VttSecretDoors_CheckBox", "VTT secret doors", 38);
  WriteKey_CheckBox = extra_check_box(Extras_GroupBox, "WriteKey_CheckBox", "Also write key", 55);
  // The two short captions share the last row: the column has no room for a fifth.
  Furniture_CheckBox = new QCheckBox("Furniture", Extras_GroupBox);
  place(Furniture_CheckBox, "Furniture_CheckBox", 16, 72, 70, 16);
  PlayerMap_CheckBox = new QCheckBox("Player map", Extras_GroupBox);
  place(PlayerMap_CheckBox, "PlayerMap_CheckBox", 88, 72, 73, 16);

  Seed_Label = new QLabel(this);
  Seed_Label->setObjectName("Seed_Label");
  place_seed_label();
}

void TForm1::place_seed_label() {
  const QRect view = PaintBox1->geometry();
  Seed_Label->setGeometry(view.left(), view.bottom() + 5, view.width(), 17);
}
