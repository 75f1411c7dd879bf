// The main window's controls at their design bounds, with captions,
// defaults and tab order.
#include "Unit1.h"

namespace {

// place gives the control its object name and its design bounds. The tooltip table and the
// remembered layout find controls by these names.
QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
  auto* control = new QPushButton(caption, parent);
  place(control, name, left, top, width, height);
  // Enter on a focused button clicks it, as it does on the default button.
  control->setAutoDefault(true);
  return control;
}

// The checked state is set before fit_caption, which then sizes the box around its caption.
QCheckBox* check_box(QWidget* parent, const char* name, const char* caption, bool checked, int left,
                     int top, int width, int height) {
  auto* control = new QCheckBox(caption, parent);
  place(control, name, left, top, width, height);
  control->setChecked(checked);
  fit_caption(control);
  return control;
}

// Group boxes hold their controls as children, so those controls are placed relative to the box,
// not the window.
QGroupBox* group_box(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height) {
  auto* control = new QGroupBox(caption, parent);
  place(control, name, left, top, width, height);
  return control;
}

// A sunken box frame with nothing inside, drawn behind a column of controls.
QFrame* bevel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new QFrame(parent);
  control->setFrameStyle(QFrame::Box | QFrame::Sunken);
  place(control, name, left, top, width, height);
  return control;
}

}  // namespace

// set_tab_order must run last, because it chains controls that create_settings_panel and
// create_extras make.
void TForm1::create_controls() {
  // The frames come first so that the controls they surround lie above them.
  Bevel2 = bevel(this, "Bevel2", 120, 456, 169, 217);
  Bevel1 = bevel(this, "Bevel1", 312, 456, 169, 217);

  // The map view is 640 x 640, the same as the smallest export size.
  PaintBox1 = new Paint_Box(this);
  place(PaintBox1, "PaintBox1", 512, 24, 640, 640);

  // This group is created empty here. create_settings_panel fills it further down.
  AreaSettings_GroupBox = group_box(this, "AreaSettings_GroupBox", " Area settings ", 16, 16, 273, 417);
  Help_Button = button(this, "Help_Button", "Help", 16, 456, 81, 25);

  ExportSize_RadioGroup = new Radio_Group(
      this, " Export size ", {"640 x 640", "896 x 896", "1280 x 1280", "1536 x 1536", "1920 x 1920"});
  place(ExportSize_RadioGroup, "ExportSize_RadioGroup", 136, 472, 137, 113);
  // The export size starts at default_export_size_index; remembered choices are shown later
  // through show_choices.
  ExportSize_RadioGroup->set_item_index(default_export_size_index);
  ExportMap_Button = button(this, "ExportMap_Button", "Export map as PNG", 136, 600, 137, 25);
  OpenExportFolder_Button =
      button(this, "OpenExportFolder_Button", "Open export folder", 136, 632, 137, 25);

  Style_RadioGroup = new Radio_Group(this, " Map color style ",
                                     {style_names[0], style_names[1], style_names[2], style_names[3]});
  place(Style_RadioGroup, "Style_RadioGroup", 312, 16, 169, 105);
  // The style control starts at the default of a fresh MapOptions, so control and state agree
  // before any remembered choice is shown.
  Style_RadioGroup->set_item_index(MapOptions{}.style);

  Options_GroupBox = group_box(this, "Options_GroupBox", " Map options ", 312, 136, 169, 81);
  Grid_CheckBox = check_box(Options_GroupBox, "Grid_CheckBox", "Grid", true, 16, 24, 97, 17);
  AreaNumbers_CheckBox =
      check_box(Options_GroupBox, "AreaNumbers_CheckBox", "Area numbers", true, 16, 48, 97, 17);

  TabletopOptions_GroupBox =
      group_box(this, "TabletopOptions_GroupBox", " Tabletop style options ", 312, 232, 169, 129);
  TabletopBlockWalls_CheckBox = check_box(TabletopOptions_GroupBox, "TabletopBlockWalls_CheckBox",
                                          "Block walls", false, 16, 24, 121, 17);
  TabletopFlavourWalls_CheckBox = check_box(TabletopOptions_GroupBox, "TabletopFlavourWalls_CheckBox",
                                            "Flavour walls", false, 16, 48, 129, 17);
  TabletopLineWalls_CheckBox = check_box(TabletopOptions_GroupBox, "TabletopLineWalls_CheckBox",
                                         "Line walls", true, 16, 72, 121, 17);
  TabletopNoise_CheckBox =
      check_box(TabletopOptions_GroupBox, "TabletopNoise_CheckBox", "Grain", false, 16, 96, 121, 17);

  GenerateDungeon_Button =
      button(this, "GenerateDungeon_Button", "Generate dungeon", 328, 472, 137, 25);
  // As the default button, it is clicked by Enter whenever the focused control does not take the
  // key itself.
  GenerateDungeon_Button->setDefault(true);
  MassGenerate_Button = button(this, "MassGenerate_Button", "Mass", 328, 520, 73, 25);
  Number_Edit = new QLineEdit(this);
  place(Number_Edit, "Number_Edit", 408, 520, 41, 26);
  // The count cannot be typed: it changes only through Number_UpDown.
  Number_Edit->setReadOnly(true);
  Number_Edit->setFont(tahoma(15));
  set_background(Number_Edit, QColor(170, 170, 170));
  // By the same arguments as the panel's spin edits, this runs from 10 to 100 in steps of 10.
  Number_UpDown = new Up_Down(this, Number_Edit, 10, 100, 10);
  place(Number_UpDown, "Number_UpDown", 449, 520, 16, 26);
  Number_UpDown->set_position(10);
  StartStep_Button = button(this, "StartStep_Button", "Start step-mode", 328, 568, 137, 25);
  Step_Button = button(this, "Step_Button", "Step", 328, 600, 137, 25);
  // Step and Finalize start disabled because there is no step-mode map until "Start step-mode" has
  // run.
  Step_Button->setEnabled(false);
  FinalizeStep_Button = button(this, "FinalizeStep_Button", "Finalize step-mode", 328, 632, 137, 25);
  FinalizeStep_Button->setEnabled(false);

  create_settings_panel();
  create_extras();
  set_tab_order();
}

namespace {
// The controls of a group that can take the focus, in the order they were
// made (radio items that are no tab stop now may become one later).
std::vector<QWidget*> tab_stops_in(QWidget* group) {
  // Only direct children are searched, so the controls of a nested group do not slip into this
  // group's place. Labels and other NoFocus children are skipped.
  std::vector<QWidget*> stops;
  for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->focusPolicy() != Qt::NoFocus) stops.push_back(child);
  return stops;
}
}  // namespace

// Tab runs through the generation controls, the area settings panel, the
// style, option and extras groups, "Help" and the export controls. Group
// boxes take no focus themselves: their controls stand in the order.
void TForm1::set_tab_order() {
  // The generation controls come first, so a fresh window tabs from "Generate dungeon" downwards.
  std::vector<QWidget*> order = {GenerateDungeon_Button, MassGenerate_Button, Number_Edit,
                                 StartStep_Button,       Step_Button,         FinalizeStep_Button};
  // The casts give the initializer list a single element type, QWidget*.
  for (QWidget* group : {static_cast<QWidget*>(AreaSettings_GroupBox), static_cast<QWidget*>(Style_RadioGroup),
                         static_cast<QWidget*>(Options_GroupBox), static_cast<QWidget*>(TabletopOptions_GroupBox),
                         static_cast<QWidget*>(Extras_GroupBox)})
    for (QWidget* stop : tab_stops_in(group)) order.push_back(stop);
  order.push_back(Help_Button);
  for (QWidget* stop : tab_stops_in(ExportSize_RadioGroup)) order.push_back(stop);
  order.push_back(ExportMap_Button);
  order.push_back(OpenExportFolder_Button);
  // Each control is linked to the next one. For example, an order of A, B, C gives setTabOrder(A,
  // B), then setTabOrder(B, C); the first control in the list has no predecessor.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}
