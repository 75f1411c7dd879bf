// What the window hands to the desktop (the help text, the export folder and
// the program folder) and says when that fails; the map view's menu with
// "Copy map" and "Export as..."; the label after an export; and the help
// text the build puts beside the program.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Desktop_Shell.h"
#include "Export_Commands.h"
#include "Map_View.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

TEST_F(WindowTest, HelpExportFolderAndProgramFolderGoToTheDesktop) {
  form->Help_Button->click();
  form->OpenExportFolder_Button->click();
  press(Qt::Key_O, Qt::ControlModifier);
  const std::vector<std::string> expected = {folder + "Dungeon_Generator.txt", folder + "Dungeon_Maps/",
                                             folder};
  EXPECT_EQ(opened, expected);
}

// A desktop without a program for the item: a message box names its path.
TEST_F(WindowTest, WhatTheDesktopCannotOpenIsNamedInAMessageBox) {
  set_desktop_opener([](const std::string&, const std::string&) { return false; });
  QString shown;
  when_dialog_opens([&shown](QWidget* dialog) {
    if (auto* box = dynamic_cast<QMessageBox*>(dialog)) shown = box->text();
    dialog->close();
  });
  form->Help_Button->click();
  EXPECT_TRUE(shown.contains(QString::fromStdString(folder + "Dungeon_Generator.txt"))) << shown.toStdString();
}

// After an export the label names the file and its size until the next command.
TEST_F(WindowTest, ExportSaysWhatWasWritten) {
  press(Qt::Key_F5);
  const QString seed_label = form->Seed_Label->text();
  form->WriteVtt_CheckBox->click();
  press(Qt::Key_S, Qt::ControlModifier);
  const QString label = form->Seed_Label->text();
  EXPECT_TRUE(label.startsWith("Saved Map_")) << label.toStdString();
  EXPECT_TRUE(label.contains(".png, 896 x 896, and Map_")) << label.toStdString();
  EXPECT_TRUE(label.endsWith(".dd2vtt")) << label.toStdString();
  form->Grid_CheckBox->click();
  EXPECT_EQ(form->Seed_Label->text(), seed_label) << "the next command ends the notice";
}

namespace {
// The texts of the next popup menu's actions; the menu is closed.
void when_menu_opens(QStringList& actions, bool& enabled_all) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &actions, &enabled_all] {
    if (auto* menu = dynamic_cast<QMenu*>(QApplication::activePopupWidget())) {
      timer->stop();
      timer->deleteLater();
      enabled_all = true;
      for (QAction* action : menu->actions()) {
        actions << action->text();
        enabled_all = enabled_all && action->isEnabled();
      }
      menu->close();
    }
  });
  timer->start();
}
}  // namespace

TEST_F(WindowTest, MapMenuCopiesAndExportsTheMap) {
  press(Qt::Key_F5);
  QStringList actions;
  bool enabled_all = false;
  when_menu_opens(actions, enabled_all);
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(100, 100), form->PaintBox1->mapToGlobal(QPoint(100, 100)));
  QApplication::sendEvent(form->PaintBox1, &right_click);
  EXPECT_EQ(actions, QStringList({"Copy map", "Export as...", "Open export folder"}));
  EXPECT_TRUE(enabled_all);

  QApplication::clipboard()->clear();
  press(Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(display_picture.width(), display_picture.height()));
  EXPECT_TRUE(form->Seed_Label->text().startsWith("Copied the map")) << form->Seed_Label->text().toStdString();

  // "Export as..." writes the chosen format, named by the extension.
  for (const char* name : {"chosen.png", "chosen.json", "chosen.dd2vtt"}) {
    const std::string path = folder + name;
    when_dialog_opens([this, name](QWidget* dialog) {
      auto* files = dynamic_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      // selectFile leaves the name box alone while it has the focus, so the name is typed into it.
      auto* name_box = files->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name_box, nullptr);
      files->setDirectory(QString::fromStdString(folder));
      name_box->setText(name);
      static_cast<QDialog*>(files)->accept();
    });
    form->ExportAs();
    ASSERT_TRUE(fs::exists(path)) << name;
    EXPECT_GT(fs::file_size(path), 100u) << name;
    EXPECT_TRUE(form->Seed_Label->text().startsWith(QString("Saved ") + name)) << form->Seed_Label->text().toStdString();
  }
  std::ifstream json(folder + "chosen.json");
  EXPECT_EQ(json.get(), '{');
}

// The user's guide sits in the program folder and names every key and button.
TEST(HelpText, InstalledBesideTheProgramAndNamesEveryCommand) {
  std::ifstream file(std::string(PROGRAM_FOLDER) + "/Dungeon_Generator.txt");
  ASSERT_TRUE(file) << "the build did not install Dungeon_Generator.txt";
  std::stringstream text;
  text << file.rdbuf();
  const std::string guide = text.str();
  for (const char* word : {"F5", "F8", "F9", "F12", "Esc", "Ctrl+S", "Ctrl+O", "Ctrl+Q", "Alt+Enter", "F1",
                           "F2", "Generate dungeon", "Mass", "Start step-mode", "Step", "Finalize step-mode",
                           "Export map as PNG", "Open export folder", "Help", "Use custom settings", "Save as",
                           "Reset", "Dungeon_Maps", "Dungeon_Settings", "dungeon-cli", "Ctrl+G",
                           "Generate from seed", "Also write VTT file", "VTT secret doors", "Furniture",
                           "Ctrl+C", "Copy map", "Export as"})
    EXPECT_NE(guide.find(word), std::string::npos) << word;
}
