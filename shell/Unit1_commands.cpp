// The handlers of the buttons and map options: each copies the controls into
// the window state, runs one command and shows the state again.
#include "Dungeon_Book_Command.h"
#include "Export_Commands.h"
#include "Generate_Dungeon.h"
#include "Map_View_Commands.h"
#include "Mass_Run.h"
#include "Seed_Commands.h"
#include "Step_Mode.h"
#include "Unit1.h"

// Each button's clicked signal goes through on_click, which wraps a member-function pointer in a
// lambda. The handlers therefore take no arguments, and the bool that clicked carries is dropped.
void TForm1::connect_handlers() {
  const auto on_click = [this](QAbstractButton* control, void (TForm1::*handler)()) {
    connect(control, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  on_click(GenerateDungeon_Button, &TForm1::GenerateDungeon_ButtonClick);
  on_click(MassGenerate_Button, &TForm1::MassGenerate_ButtonClick);
  on_click(StartStep_Button, &TForm1::StartStep_ButtonClick);
  on_click(Step_Button, &TForm1::Step_ButtonClick);
  on_click(FinalizeStep_Button, &TForm1::FinalizeStep_ButtonClick);
  on_click(ExportMap_Button, &TForm1::ExportMap_ButtonClick);
  on_click(OpenExportFolder_Button, &TForm1::OpenExportFolder_ButtonClick);
  on_click(Help_Button, &TForm1::Help_ButtonClick);
  // Radio_Group reports clicks through its own on_click hook, not a Qt signal. Block walls and
  // grain share the style handler, so toggling either one restyles the map just as a new colour
  // style does.
  Style_RadioGroup->on_click = [this] { Style_RadioGroupClick(); };
  on_click(TabletopBlockWalls_CheckBox, &TForm1::Style_RadioGroupClick);
  on_click(TabletopNoise_CheckBox, &TForm1::Style_RadioGroupClick);
  // These options reach only Grid_CheckBoxClick, which redraws the map without restyling it.
  for (QCheckBox* option :
       {Grid_CheckBox, AreaNumbers_CheckBox, TabletopFlavourWalls_CheckBox, TabletopLineWalls_CheckBox,
        Furniture_CheckBox, PlayerMap_CheckBox})
    on_click(option, &TForm1::Grid_CheckBoxClick);
  on_click(WriteVtt_CheckBox, &TForm1::WriteVtt_CheckBoxClick);
  on_click(UseCustomSettings_CheckBox, &TForm1::UseCustomSettings_CheckBoxClick);
  on_click(Reset_Button, &TForm1::Reset_ButtonClick);
  on_click(SaveSettings_Button, &TForm1::SaveSettings_ButtonClick);
  // activated fires only when the user picks an item, even the same one again. Filling or setting
  // the list from code does not call the preset handler.
  connect(Settings_ComboBox, &QComboBox::activated, this, [this] { Settings_ComboBoxClick(); });
  // The menu position arrives in PaintBox1's own coordinates. It is mapped to global coordinates
  // because QMenu::exec places the menu on the screen.
  PaintBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PaintBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& where) { ShowMapMenu(PaintBox1->mapToGlobal(where)); });
}

// The focus is checked before the command runs, since show_state may move it. It is given back
// only if the button is still enabled afterwards.
void TForm1::GenerateDungeon_ButtonClick() {
  const bool had_focus = GenerateDungeon_Button->hasFocus();
  run_command([this] { generate_dungeon(state); });
  if (had_focus && GenerateDungeon_Button->isEnabled()) GenerateDungeon_Button->setFocus();
}

void TForm1::GenerateFromSeed() {
  run_command([this] { generate_from_seed(state); });
}

// This handler reads and shows the state itself instead of going through run_command. The last
// notice is not cleared first, and there is no engine restart after a fatal report.
void TForm1::GenerateDungeonBook() {
  read_controls();
  generate_dungeon_book(state);
  show_state();
  // If close_after_mass_run_ is set by the time the book is written, the window closes now.
  if (close_after_mass_run_) close();
}

void TForm1::MassGenerate_ButtonClick() {
  run_command([this] {
    // The guard lives for the lambda's scope, so it covers exactly the call to mass_generate.
    const Busy_Cursor busy;
    mass_generate(state);
  });
  // Checked only after run_command has shown the finished state, so any close waits until the
  // whole run has returned.
  if (close_after_mass_run_) close();
}

void TForm1::StartStep_ButtonClick() {
  run_command([this] { start_step_mode(state); });
}

void TForm1::Step_ButtonClick() {
  run_command([this] { step_dungeon(state); });
}

void TForm1::FinalizeStep_ButtonClick() {
  run_command([this] { finalize_step_mode(state); });
}

void TForm1::ExportMap_ButtonClick() {
  run_command([this] {
    const Busy_Cursor busy;
    export_map_as_png(state);
  });
}

void TForm1::OpenExportFolder_ButtonClick() {
  run_command([this] { open_export_folder(state); });
}

void TForm1::Help_ButtonClick() {
  run_command([this] { open_help(state); });
}

void TForm1::Style_RadioGroupClick() {
  run_command([this] { restyle_map(state); });
}

void TForm1::Grid_CheckBoxClick() {
  run_command([this] { redraw_map(state); });
}

void TForm1::WriteVtt_CheckBoxClick() {
  run_command([this] { follow_parent_controls(state); });
}
