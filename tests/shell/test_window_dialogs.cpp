// The window's dialogs: the "Save settings" input with its Cancel rule, the
// message box of a range error caught by the event loop, and the engine's
// message box.
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GAME_Global.h"
#include "Kavrel_Application.h"
#include "Map_View_Commands.h"
#include "Range_Check.h"
#include "window_fixture.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(WindowTest, SaveAsAsksForANameAndCancelSavesNothing) {
  press(Qt::Key_F5);
  form->UseCustomSettings_CheckBox->click();

  Asked asked;
  answer_dialog(asked, "my:new  map");
  form->SaveSettings_Button->click();
  EXPECT_EQ(asked.caption, "Save settings");
  EXPECT_EQ(asked.prompt, "Enter a name for the settings");
  EXPECT_EQ(asked.initial, "");
  const std::string saved = folder + "Dungeon_Settings/mynew map.txt";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(form->Settings_ComboBox->currentText(), "mynew map");
  const std::string kept = read_file(saved);

  // Cancel with the preset selected leaves what was saved in it.
  form->kind_rows[1].chance->set_position(77);
  answer_dialog(asked, QString());
  form->SaveSettings_Button->click();
  EXPECT_EQ(asked.initial, "mynew map");
  EXPECT_EQ(read_file(saved), kept);
  EXPECT_EQ(form->Settings_ComboBox->currentText(), "mynew map");

  // Cancel with no preset selected saves nothing either.
  form->Reset_Button->click();
  EXPECT_EQ(form->Settings_ComboBox->currentIndex(), 0);
  answer_dialog(asked, QString());
  form->SaveSettings_Button->click();
  EXPECT_EQ(count_files(folder + "Dungeon_Settings", ".txt"), 1);
}

// The list is filled at start-up: a window started after the file was
// written offers it, and choosing it fills the panel.
TEST_F(WindowTest, ChoosingAPresetLoadsItIntoThePanel) {
  std::filesystem::create_directories(folder + "Dungeon_Settings");
  std::ofstream(folder + "Dungeon_Settings/Caves.txt") << "000|000|000\r\n000|000|000\r\n033|044|005\r\n";
  restart_form();
  ASSERT_EQ(form->Settings_ComboBox->count(), 2);
  EXPECT_EQ(form->Settings_ComboBox->itemText(1), "Caves");
  form->UseCustomSettings_CheckBox->click();
  form->Settings_ComboBox->setCurrentIndex(1);
  emit form->Settings_ComboBox->activated(1);
  EXPECT_EQ(form->kind_rows[3].chance->position(), 33);
  EXPECT_EQ(form->kind_rows[3].seq->position(), 44);
  EXPECT_EQ(form->kind_rows[3].max->position(), 5);
  EXPECT_EQ(form->kind_rows[3].chance_edit->text(), "33");
}

namespace {
struct Range_Error_Thrower : QObject {
  bool event(QEvent*) override { throw_range_error(); }
};
}  // namespace

// An error escaping a handler is shown by the event loop, and the window is
// made usable again (after a fatal report met on the way, with the engine
// started again); the program goes on.
TEST_F(WindowTest, RangeErrorIsShownInAMessageBoxAndTheWindowRecovers) {
  auto* application = static_cast<Kavrel_Application*>(qApp);
  application->after_error = [this] { form->recover_after_error(); };
  for (const bool shutting : {false, true}) {
    SCOPED_TRACE(shutting ? "shutting down" : "running");
    disable_busy_set(form->state);
    form->show_state();
    ASSERT_FALSE(form->GenerateDungeon_Button->isEnabled());
    shutting_down = shutting;

    QString shown;
    when_dialog_opens([&shown](QWidget* dialog) {
      if (auto* box = dynamic_cast<QMessageBox*>(dialog)) shown = box->text();
      dialog->close();
    });
    Range_Error_Thrower thrower;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(shown, "Range check error");
    EXPECT_TRUE(form->GenerateDungeon_Button->isEnabled());
    EXPECT_FALSE(shutting_down);
  }
  application->after_error = nullptr;
}

TEST_F(WindowTest, EngineMessageBoxIsModal) {
  QString shown;
  bool modal = false;
  when_dialog_opens([&](QWidget* dialog) {
    if (auto* box = dynamic_cast<QMessageBox*>(dialog)) shown = box->text();
    modal = dialog->isModal();
    dialog->close();
  });
  show_message_box("Could not load the game data!");
  EXPECT_EQ(shown, "Could not load the game data!");
  EXPECT_TRUE(modal);
}

// A fatal report no longer leaves a dead window: after its box the engine
// starts again, the controls come back, the display and the label say so,
// and the next map is made as usual.
TEST_F(WindowTest, FatalReportIsFollowedByARestartedGeneratorAndAGoodMap) {
  form->UseCustomSettings_CheckBox->click();
  for (int kind = 1; kind <= 9; ++kind) {
    form->kind_rows[kind].chance->set_position(kind <= 2 ? 50 : 0);
    form->kind_rows[kind].max->set_position(1);  // two areas at most: never enough
  }
  QString shown;
  when_dialog_opens([&shown](QWidget* dialog) {
    if (auto* box = dynamic_cast<QMessageBox*>(dialog)) shown = box->text();
    dialog->close();
  });
  press(Qt::Key_F5);
  EXPECT_TRUE(shown.contains("chances or maxima are too low")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("starts again")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Shutting down!")) << shown.toStdString();
  EXPECT_FALSE(shutting_down);
  EXPECT_EQ(form->state.status, restarted_text);
  EXPECT_EQ(form->Seed_Label->text(), restarted_label);
  for (QWidget* control : std::initializer_list<QWidget*>{
           form->GenerateDungeon_Button, form->MassGenerate_Button, form->StartStep_Button, form->ExportMap_Button,
           form->Style_RadioGroup, form->UseCustomSettings_CheckBox, form->kind_rows[1].chance_edit})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_EQ(form->kind_rows[1].max->position(), 1) << "the panel keeps the user's values";

  form->UseCustomSettings_CheckBox->click();
  press(Qt::Key_F5);
  EXPECT_TRUE(map_shown());
  EXPECT_TRUE(form->Seed_Label->text().startsWith("Seed ")) << form->Seed_Label->text().toStdString();
}
