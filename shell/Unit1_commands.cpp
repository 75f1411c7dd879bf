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
  Style_RadioGroup->on_click = [this] { Style_RadioGroupClick(); };
  on_click(TabletopBlockWalls_CheckBox, &TForm1::Style_RadioGroupClick);
  on_click(TabletopNoise_CheckBox, &TForm1::Style_RadioGroupClick);
  for (QCheckBox* option :
       {Grid_CheckBox, AreaNumbers_CheckBox, TabletopFlavourWalls_CheckBox, TabletopLineWalls_CheckBox,
        Furniture_CheckBox})
    on_click(option, &TForm1::Grid_CheckBoxClick);
  on_click(UseCustomSettings_CheckBox, &TForm1::UseCustomSettings_CheckBoxClick);
  on_click(Reset_Button, &TForm1::Reset_ButtonClick);
  on_click(SaveSettings_Button, &TForm1::SaveSettings_ButtonClick);
  connect(Settings_ComboBox, &QComboBox::activated, this, [this] { Settings_ComboBoxClick(); });
}

void TForm1::GenerateDungeon_ButtonClick() {
  const bool had_focus = GenerateDungeon_Button->hasFocus();
  read_controls();
  generate_dungeon(state);
  show_state();
  if (had_focus && GenerateDungeon_Button->isEnabled()) GenerateDungeon_Button->setFocus();
}

void TForm1::GenerateFromSeed() {
  read_controls();
  generate_from_seed(state);
  show_state();
}

void TForm1::GenerateDungeonBook() {
  read_controls();
  generate_dungeon_book(state);
  show_state();
  if (close_after_mass_run_) close();
}

void TForm1::MassGenerate_ButtonClick() {
  read_controls();
  mass_generate(state);
  show_state();
  if (close_after_mass_run_) close();
}

void TForm1::StartStep_ButtonClick() {
  read_controls();
  start_step_mode(state);
  show_state();
}

void TForm1::Step_ButtonClick() {
  read_controls();
  step_dungeon(state);
  show_state();
}

void TForm1::FinalizeStep_ButtonClick() {
  read_controls();
  finalize_step_mode(state);
  show_state();
}

void TForm1::ExportMap_ButtonClick() {
  read_controls();
  export_map_as_png(state);
}

void TForm1::OpenExportFolder_ButtonClick() { open_export_folder(); }

void TForm1::Help_ButtonClick() { open_help(); }

void TForm1::Style_RadioGroupClick() {
  read_controls();
  restyle_map(state);
}

void TForm1::Grid_CheckBoxClick() {
  read_controls();
  redraw_map(state);
}
