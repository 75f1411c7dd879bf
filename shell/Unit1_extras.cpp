// The tabletop extras in the free column space below the tabletop options
// (the scene file and the key page beside every export, secret doors in
// the scene, furniture symbols) and the label that names the seed of the
// map on show.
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
  place(Extras_GroupBox, "Extras_GroupBox", 312, 368, 169, 88);
  WriteVtt_CheckBox = extra_check_box(Extras_GroupBox, "WriteVtt_CheckBox", "Also write VTT file", 21);
  VttSecretDoors_CheckBox =
      extra_check_box(Extras_GroupBox, "VttSecretDoors_CheckBox", "VTT secret doors", 37);
  WriteKey_CheckBox = extra_check_box(Extras_GroupBox, "WriteKey_CheckBox", "Also write key", 53);
  Furniture_CheckBox = extra_check_box(Extras_GroupBox, "Furniture_CheckBox", "Furniture", 69);
  WriteVtt_CheckBox->setToolTip("\"Export map as PNG\" and \"Mass\" also write a Universal VTT scene "
                                "(walls, doors, lights) under the same name");
  WriteKey_CheckBox->setToolTip("\"Export map as PNG\" and \"Mass\" also write the map key, an HTML page with "
                                "an entry for every numbered area, under the same name");
  VttSecretDoors_CheckBox->setToolTip("Secret doors become closed doors in the VTT scene instead of walls");
  Furniture_CheckBox->setToolTip("Symbols for stairs, teleporters, lights, containers, statues and pillars");

  Seed_Label = new QLabel(this);
  Seed_Label->setObjectName("Seed_Label");
  place_seed_label();
}

void TForm1::place_seed_label() {
  const QRect view = PaintBox1->geometry();
  Seed_Label->setGeometry(view.left(), view.bottom() + 5, view.width(), 17);
}
