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

TEST_F(WindowTest, SaveAsAsksForANameAndCancelKeepsTheProposedOne) {
  press(Qt::Key_F5);
  form->UseCustomSettings_CheckBox->click();

  Asked asked;
  answer_dialog(asked, "my:new  map");
  form->SaveSettings_Button->click();
  EXPECT_EQ(asked.caption, "Save settings");
  EXPECT_EQ(asked.prompt, "Enter a name for the settings");
  EXPECT_EQ(asked.initial, "");
  EXPECT_TRUE(std::filesystem::exists(folder + "Dungeon_Settings/mynew map.txt"));
  EXPECT_EQ(form->Settings_ComboBox->currentText(), "mynew map");

  // Cancel with a preset selected saves over it.
  form->kind_rows[1].chance->set_position(77);
  answer_dialog(asked, QString());
  form->SaveSettings_Button->click();
  EXPECT_EQ(asked.initial, "mynew map");
  EXPECT_EQ(read_file(folder + "Dungeon_Settings/mynew map.txt").substr(0, 4), "077|");

  // Cancel with no preset selected saves nothing.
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
  form->close();
  form = std::make_unique<TForm1>();
  ASSERT_TRUE(form->started());
  form->show();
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
// made usable again unless the engine is shutting down; the program goes on.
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
    EXPECT_EQ(form->GenerateDungeon_Button->isEnabled(), !shutting);
    shutting_down = false;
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
