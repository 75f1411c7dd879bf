// Every control of the window exists under its name, at its design bounds,
// with its caption and its default; the tab order and the start-up state.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Status_Text.h"

#include "GAME_Level.h"
#include "window_fixture.h"

namespace {

// Checks button first, then group box, label and line edit, so check boxes and radio items (both
// buttons) give their text and a group box gives its title. Any other control, such as the paint
// box or an up-down, gives an empty string, which is why those rows carry nullptr and are never
// compared.
QString caption_of(QWidget* control) {
  if (auto* button = dynamic_cast<QAbstractButton*>(control)) return button->text();
  if (auto* group = dynamic_cast<QGroupBox*>(control)) return group->title();
  if (auto* label = dynamic_cast<QLabel*>(control)) return label->text();
  if (auto* edit = dynamic_cast<QLineEdit*>(control)) return edit->text();
  return {};
}

// One row of the design table. The name is looked up with findChild. The bounds are in the
// parent's coordinates, so a check box inside a group box has small offsets.
struct Expected {
  const char* name;
  QRect bounds;
  const char* caption;  // nullptr: the control has none
};

}  // namespace

TEST_F(WindowTest, EveryControlHasItsBoundsAndCaption) {
  // Grid_CheckBox at (16, 24) is inside Options_GroupBox, not at the window's corner; PaintBox1 at
  // (512, 24) is a direct child of the window.
  const Expected controls[] = {
      {"PaintBox1", {512, 24, 640, 640}, nullptr},
      {"AreaSettings_GroupBox", {16, 16, 273, 417}, " Area settings "},
      {"Help_Button", {16, 456, 81, 25}, "Help"},
      {"Bevel2", {120, 456, 169, 217}, nullptr},
      {"ExportSize_RadioGroup", {136, 472, 137, 113}, " Export size "},
      {"ExportMap_Button", {136, 600, 137, 25}, "Export map as PNG"},
      {"OpenExportFolder_Button", {136, 632, 137, 25}, "Open export folder"},
      {"Style_RadioGroup", {312, 16, 169, 105}, " Map color style "},
      {"Options_GroupBox", {312, 136, 169, 81}, " Map options "},
      {"Grid_CheckBox", {16, 24, 97, 17}, "Grid"},
      {"AreaNumbers_CheckBox", {16, 48, 97, 17}, "Area numbers"},
      {"TabletopOptions_GroupBox", {312, 232, 169, 129}, " Tabletop style options "},
      {"TabletopBlockWalls_CheckBox", {16, 24, 121, 17}, "Block walls"},
      {"TabletopFlavourWalls_CheckBox", {16, 48, 129, 17}, "Flavour walls"},
      {"TabletopLineWalls_CheckBox", {16, 72, 121, 17}, "Line walls"},
      {"TabletopNoise_CheckBox", {16, 96, 121, 17}, "Grain"},
      {"Bevel1", {312, 456, 169, 217}, nullptr},
      {"GenerateDungeon_Button", {328, 472, 137, 25}, "Generate dungeon"},
      {"MassGenerate_Button", {328, 520, 73, 25}, "Mass"},
      {"Number_Edit", {408, 520, 41, 26}, "10"},
      {"Number_UpDown", {449, 520, 16, 26}, nullptr},
      {"StartStep_Button", {328, 568, 137, 25}, "Start step-mode"},
      {"Step_Button", {328, 600, 137, 25}, "Step"},
      {"FinalizeStep_Button", {328, 632, 137, 25}, "Finalize step-mode"},
      {"UseCustomSettings_CheckBox", {16, 24, 137, 17}, "Use custom settings"},
      {"Reset_Button", {192, 24, 67, 25}, "Reset"},
      {"Settings_ComboBox", {16, 56, 161, 24}, nullptr},
      {"SaveSettings_Button", {192, 56, 67, 25}, "Save as"},
      {"Chance_Label", {80, 99, 49, 16}, "Chance"},
      {"Sequential_Label", {144, 99, 49, 16}, "Seq"},
      {"MaxAmount_Label", {208, 99, 49, 16}, "Max"},
  };
  for (const Expected& expected : controls) {
    // Tags every failure in this pass with the control's name, so the output shows which row
    // failed.
    SCOPED_TRACE(expected.name);
    auto* control = form->findChild<QWidget*>(expected.name);
    // ASSERT ends the test at the first missing control instead of going on with a null pointer.
    ASSERT_NE(control, nullptr);
    // Check boxes may be wider, so that a wider font shows the whole caption.
    if (dynamic_cast<QCheckBox*>(control)) {
      // For check boxes, position and height must match exactly but width is only a lower bound.
      // Grid's 97 passes at 97 or 120 and fails at 96.
      EXPECT_EQ(control->pos(), expected.bounds.topLeft());
      EXPECT_EQ(control->height(), expected.bounds.height());
      EXPECT_GE(control->width(), expected.bounds.width());
    } else {
      // geometry() compares x, y, width and height together, so any one of the four that is off
      // fails.
      EXPECT_EQ(control->geometry(), expected.bounds);
    }
    // A nullptr caption skips the text check.
    if (expected.caption) {
      EXPECT_EQ(caption_of(control), expected.caption);
    }
  }
  EXPECT_EQ(form->windowTitle(), "Kavrel Dungeon Generator");
  // Size and minimum size both equal the design constants, so the window opens at its design size
  // and cannot be made smaller.
  EXPECT_EQ(form->size(), QSize(TForm1::design_width, TForm1::design_height));
  EXPECT_EQ(form->minimumSize(), QSize(TForm1::design_width, TForm1::design_height));
}

// The rows of the panel: label right edge at 69, edits of 33 x 24 with their
// up-downs of 16 x 24 beside them, 32 pixels apart, showing level 3's values.
TEST_F(WindowTest, PanelRowsShowLevelThreeAndStartDisabled) {
  // Kind k (1..9) uses kinds[k - 1] both as the label text and as the prefix of its edit names:
  // "Room" + "Chances" + "_Edit" gives "RoomChances_Edit".
  const char* kinds[] = {"Corridor", "Room", "Circular", "Ellipse", "Polygon",
                         "Tunnel", "Cave", "Special", "Vault"};
  const char* labels[] = {"Corridor_Label", "Room_Label", "Circular_Label", "Eliipse_Label", "Polygon_Label",
                          "Tunnel_Label", "Cave_Label", "Special_Label", "Vault_Label"};
  // The chance, sequential and maximum arrays are indexed by kind number 1..9, so their element 0
  // is never read here.
  const DungeonSettings& level3 = level_table[3].dungeon;
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(kinds[k - 1]);
    auto* label = form->findChild<QLabel*>(labels[k - 1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), kinds[k - 1]);
    // QRect::right() is left + width - 1, so adding 1 gives the right edge 69 that right-aligned
    // captions end on.
    EXPECT_EQ(label->geometry().right() + 1, 69);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    // Row k = 1 starts at y 120 and row k = 9 at 120 + 32 * 8 = 376.
    const int top = 120 + 32 * (k - 1);
    const struct {
      const char* column;
      int left;
      int value;
    } columns[] = {{"Chances", 80, level3.area_chance[k]},
                   {"Sequential", 144, level3.area_seq[k]},
                   {"MaxAmount", 208, level3.area_max[k]}};
    for (const auto& column : columns) {
      const QString name = QString(kinds[k - 1]) + column.column;
      auto* edit = form->findChild<QLineEdit*>(name + "_Edit");
      auto* up_down = dynamic_cast<Up_Down*>(form->findChild<QWidget*>(name + "_UpDown"));
      ASSERT_NE(edit, nullptr) << name.toStdString();
      ASSERT_NE(up_down, nullptr) << name.toStdString();
      EXPECT_EQ(edit->geometry(), QRect(column.left, top, 33, 24));
      // The up-down starts at the edit's left + 33, so it touches the edit's right edge. In the
      // Chances column that is 80 + 33 = 113.
      EXPECT_EQ(up_down->geometry(), QRect(column.left + 33, top, 16, 24));
      EXPECT_EQ(up_down->associate(), edit);
      EXPECT_EQ(up_down->minimum(), 0);
      EXPECT_EQ(up_down->maximum(), 100);
      EXPECT_EQ(up_down->increment(), 1);
      // The up-down's range ends at 100, so a table value above 100 is expected to show as 100. A
      // value of 150 would read 100.
      EXPECT_EQ(up_down->position(), std::min(column.value, 100));
      // The edit shows the up-down's position, not the raw table value.
      EXPECT_EQ(edit->text(), QString::number(up_down->position()));
      // Both are disabled because "Use custom settings" is off at start-up.
      EXPECT_FALSE(edit->isEnabled());
      EXPECT_FALSE(up_down->isEnabled());
    }
  }
  EXPECT_FALSE(form->Settings_ComboBox->isEnabled());
  EXPECT_FALSE(form->Reset_Button->isEnabled());
  EXPECT_FALSE(form->SaveSettings_Button->isEnabled());
  EXPECT_TRUE(form->UseCustomSettings_CheckBox->isEnabled());
  EXPECT_FALSE(form->UseCustomSettings_CheckBox->isChecked());
  // At start-up the list holds a single entry, and its text is empty.
  EXPECT_EQ(form->Settings_ComboBox->count(), 1);
  EXPECT_EQ(form->Settings_ComboBox->currentText(), "");
}

TEST_F(WindowTest, DefaultsAtStartUp) {
  const std::vector<QString> export_items = {"640 x 640", "896 x 896", "1280 x 1280", "1536 x 1536",
                                             "1920 x 1920"};
  ASSERT_EQ(form->ExportSize_RadioGroup->item_count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->ExportSize_RadioGroup->item(i)->text(), export_items[i]);
  // Indexes are zero-based: item 1 is "896 x 896".
  EXPECT_EQ(form->ExportSize_RadioGroup->item_index(), 1);
  const std::vector<QString> styles = {"Kavrel", "Tabletop RPG black", "Tabletop RPG blue",
                                       "Tabletop RPG white"};
  ASSERT_EQ(form->Style_RadioGroup->item_count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->Style_RadioGroup->item(i)->text(), styles[i]);
  // Item 2 is "Tabletop RPG blue".
  EXPECT_EQ(form->Style_RadioGroup->item_index(), 2);

  const struct {
    QCheckBox* box;
    bool checked;
  } boxes[] = {{form->Grid_CheckBox, true},
               {form->AreaNumbers_CheckBox, true},
               {form->TabletopBlockWalls_CheckBox, false},
               {form->TabletopFlavourWalls_CheckBox, false},
               {form->TabletopLineWalls_CheckBox, true},
               {form->TabletopNoise_CheckBox, false}};
  for (const auto& box : boxes) EXPECT_EQ(box.box->isChecked(), box.checked) << box.box->text().toStdString();

  EXPECT_TRUE(form->GenerateDungeon_Button->isDefault());
  EXPECT_TRUE(form->Number_Edit->isReadOnly());
  EXPECT_EQ(form->Number_UpDown->minimum(), 10);
  EXPECT_EQ(form->Number_UpDown->maximum(), 100);
  EXPECT_EQ(form->Number_UpDown->increment(), 10);
  EXPECT_EQ(form->Number_UpDown->position(), 10);
  // From 10, one step of -10 would reach 0, below the minimum; the position stays 10.
  form->Number_UpDown->step(-1);  // no wrap below the minimum
  EXPECT_EQ(form->Number_UpDown->position(), 10);
  // Twelve steps of +10 from 10 would reach 130. The position stops at 100, which it reaches after
  // nine steps; the other three do nothing.
  for (int i = 0; i < 12; ++i) form->Number_UpDown->step(+1);  // nor above the maximum
  EXPECT_EQ(form->Number_UpDown->position(), 100);
  // The edit follows the up-down's clamped position.
  EXPECT_EQ(form->Number_Edit->text(), "100");

  EXPECT_TRUE(form->GenerateDungeon_Button->isEnabled());
  EXPECT_TRUE(form->StartStep_Button->isEnabled());
  EXPECT_FALSE(form->Step_Button->isEnabled());
  EXPECT_FALSE(form->FinalizeStep_Button->isEnabled());
  // No map has been made yet.
  EXPECT_EQ(map_size, 0);
}

// Tab walks the controls in the window's order: the generation controls, the
// area settings panel, the style, option and extras groups, "Help" and the
// export controls (disabled ones are skipped).
TEST_F(WindowTest, TabOrder) {
  // F5 makes a map first. Clicking the check box then enables the panel, so its combo box, buttons
  // and edits become tab stops; disabled controls would be skipped.
  press(Qt::Key_F5);
  form->UseCustomSettings_CheckBox->click();
  std::vector<QWidget*> order = {form->GenerateDungeon_Button, form->MassGenerate_Button, form->Number_Edit,
                                 form->StartStep_Button,       form->UseCustomSettings_CheckBox,
                                 form->Reset_Button,           form->Settings_ComboBox,
                                 form->SaveSettings_Button};
  // Three stops per kind, row by row: chance, sequential, maximum. That makes 27 stops for the
  // nine kinds.
  for (int kind = 1; kind <= 9; ++kind)
    for (QLineEdit* edit : {form->kind_rows[kind].chance_edit, form->kind_rows[kind].seq_edit,
                            form->kind_rows[kind].max_edit})
      order.push_back(edit);
  // Only the checked radio item is a tab stop: Style item 2 and export size item 1, their start-up
  // choices. The final GenerateDungeon_Button shows that Tab wraps around to the start.
  const std::vector<QWidget*> rest = {form->Style_RadioGroup->item(2),
                                     form->Grid_CheckBox,
                                     form->AreaNumbers_CheckBox,
                                     form->TabletopBlockWalls_CheckBox,
                                     form->TabletopFlavourWalls_CheckBox,
                                     form->TabletopLineWalls_CheckBox,
                                     form->TabletopNoise_CheckBox,
                                     form->WriteVtt_CheckBox,
                                     form->WriteKey_CheckBox,
                                     form->Furniture_CheckBox,
                                     form->PlayerMap_CheckBox,
                                     form->Help_Button,
                                     form->ExportSize_RadioGroup->item(1),
                                     form->ExportMap_Button,
                                     form->OpenExportFolder_Button,
                                     form->GenerateDungeon_Button};
  order.insert(order.end(), rest.begin(), rest.end());
  // The walk starts at the first entry, so the loop begins at i = 1 and each Tab must land on the
  // next entry.
  order.front()->setFocus();
  for (size_t i = 1; i < order.size(); ++i) {
    press(Qt::Key_Tab);
    // ASSERT stops at the first wrong focus, since every later entry would be shifted as well.
    ASSERT_EQ(QApplication::focusWidget(), order[i])
        << i << ": " << QApplication::focusWidget()->metaObject()->className() << " "
        << QApplication::focusWidget()->objectName().toStdString() << " instead of "
        << order[i]->objectName().toStdString();
  }
}

// A radio group is one tab stop; the arrow keys choose within it.
TEST_F(WindowTest, RadioGroupIsOneTabStopAndArrowsChoose) {
  // Item 1 is the start-up choice. Down moves both the choice and the focus to item 2.
  form->ExportSize_RadioGroup->item(1)->setFocus();
  press(Qt::Key_Down);
  EXPECT_EQ(form->ExportSize_RadioGroup->item_index(), 2);
  EXPECT_EQ(QApplication::focusWidget(), form->ExportSize_RadioGroup->item(2));
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->ExportMap_Button);
  // Backtab returns to the chosen item 2, not to the item that was focused first.
  press(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form->ExportSize_RadioGroup->item(2)) << "back to the chosen item";
}

// Every named control tells in a few words what it is for.
TEST_F(WindowTest, EveryControlHasATooltip) {
  // findChildren searches recursively, so controls inside group boxes are included.
  for (QWidget* control : form->findChildren<QWidget*>()) {
    const QString name = control->objectName();
    // Skips unnamed widgets, Qt's own internal widgets named with "qt_", and the bevels.
    if (name.isEmpty() || name.startsWith("qt_") || name.startsWith("Bevel")) continue;
    EXPECT_FALSE(control->toolTip().isEmpty()) << name.toStdString();
    // Splitting on single spaces counts words: a 16-word tip passes and a 17-word tip fails.
    EXPECT_LE(control->toolTip().split(' ').size(), 16) << name.toStdString();
  }
}

// The extras are part of the busy set: a mass run keeps them from changing
// the rest of the batch. "VTT secret doors" follows "Also write VTT file".
TEST_F(WindowTest, ExtrasJoinTheBusySetAndSecretDoorsFollowTheirParent) {
  // "VTT secret doors" is disabled while "Also write VTT file" is off.
  EXPECT_FALSE(form->VttSecretDoors_CheckBox->isEnabled());
  form->WriteVtt_CheckBox->click();
  EXPECT_TRUE(form->VttSecretDoors_CheckBox->isEnabled());
  form->WriteVtt_CheckBox->click();
  EXPECT_FALSE(form->VttSecretDoors_CheckBox->isEnabled());
  // The third click leaves the VTT box checked, so its child would be enabled if the run did not
  // disable it.
  form->WriteVtt_CheckBox->click();

  std::vector<std::string> enabled_during_run;
  bool busy_cursor = false;
  // The original hook is kept and called first, so the run still processes events. The wrapper
  // then samples the extras and the cursor on each call.
  const auto process_messages = form->state.hooks.process_messages;
  form->state.hooks.process_messages = [&] {
    process_messages();
    for (QCheckBox* extra : {form->WriteVtt_CheckBox, form->VttSecretDoors_CheckBox, form->WriteKey_CheckBox,
                             form->Furniture_CheckBox, form->PlayerMap_CheckBox})
      if (extra->isEnabled()) enabled_during_run.push_back(extra->objectName().toStdString());
    // Holds the last sample only; each call overwrites it.
    busy_cursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  form->MassGenerate_Button->click();
  // An empty list means no extra was enabled at any sample taken during the run.
  EXPECT_EQ(enabled_during_run, std::vector<std::string>{});
  EXPECT_TRUE(busy_cursor) << "a busy cursor shows while the run works";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and goes when it ends";
  // After the run the extras are enabled again. Secret doors is enabled because its parent is
  // still checked.
  EXPECT_TRUE(form->Furniture_CheckBox->isEnabled());
  EXPECT_TRUE(form->VttSecretDoors_CheckBox->isEnabled());
}

// Before the first map a new style or option keeps the splash, on the
// style's background.
TEST_F(WindowTest, SplashSurvivesAStyleOrOptionChange) {
  // Item 3 is "Tabletop RPG white". No map exists yet, so the status keeps the splash text.
  form->Style_RadioGroup->item(3)->click();
  EXPECT_EQ(form->state.status, splash_text());
  form->Grid_CheckBox->click();
  EXPECT_EQ(form->state.status, splash_text());
}

// Disabled panel values stay readable: dark text on the edits' grey.
TEST_F(WindowTest, DisabledValuesAreReadable) {
  // Row 1 is the Corridor row, disabled while custom settings are off.
  QLineEdit* edit = form->kind_rows[1].chance_edit;
  ASSERT_FALSE(edit->isEnabled());
  const QPalette palette = edit->palette();
  // qGray reduces a colour to one grey level from 0 to 255.
  const int text = qGray(palette.color(QPalette::Disabled, QPalette::Text).rgb());
  const int base = qGray(palette.color(QPalette::Disabled, QPalette::Base).rgb());
  // A base of (170, 170, 170) has grey 170, so the text's grey must be at most 80 to pass the next
  // check.
  EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base), QColor(170, 170, 170));
  EXPECT_GE(base - text, 90) << "text " << text << " on " << base;
  const int caption = qGray(form->Grid_CheckBox->palette().color(QPalette::Disabled, QPalette::WindowText).rgb());
  // Against 136, a disabled caption's grey must be at most 76.
  EXPECT_GE(136 - caption, 60) << "disabled captions on the window's grey";
}

// A typed number counts when it is a whole number within the bounds.
TEST_F(WindowTest, TypedPanelValues) {
  form->UseCustomSettings_CheckBox->click();
  // Row 2 is the Room row.
  QLineEdit* edit = form->kind_rows[2].chance_edit;
  const struct {
    const char* typed;
    int position;
  } cases[] = {{"42", 42}, {"101", 42}, {"-1", 42}, {"abc", 42}, {"2.5", 42}, {"7", 7}, {"100", 100}, {"0", 0}};
  for (const auto& c : cases) {
    edit->setFocus();
    // Selecting all makes the typed text replace the old value instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    // Moving the focus away ends the edit and commits the value.
    form->kind_rows[3].chance_edit->setFocus();  // editing ends
    EXPECT_EQ(form->kind_rows[2].chance->position(), c.position) << c.typed;
    // A refused input is written back as the kept position, so the edit reads "42" again.
    EXPECT_EQ(edit->text(), QString::number(c.position)) << c.typed;
  }
}
