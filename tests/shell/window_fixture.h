// A main window started on the built game data in a scratch program folder,
// on Qt's offscreen platform, for the widget tests.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"

// A fresh program folder under the test build folder holding links to the
// built game data files; exports, presets and the error log land there.
std::string scratch_program_folder(const std::string& name);

// Number of files in folder whose name ends in suffix (0 when the folder is missing).
int count_files(const std::string& folder, const std::string& suffix);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Presses a key (with modifiers) on the focused control, as the user does.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  bool map_shown() const;
  // A new window in place of the one there is (closing that first).
  void restart_form();
  std::string remembered_file() const { return folder + "config/Kavrel/Dungeon_Generator.ini"; }

  std::string folder;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> opened;  // what the window handed to the desktop

 private:
  void start_form();
};

// Answers the next modal dialog (message box or input dialog) once it is
// open: `act` gets it and closes it. Returns at once; the dialog is handled
// when the event loop runs it.
void when_dialog_opens(std::function<void(QWidget* dialog)> act);

// What an input dialog showed when it opened.
struct Asked {
  QString caption, prompt, initial;
};

// Answers the next input dialog: types answer and presses OK, or cancels
// when answer is null.
void answer_dialog(Asked& asked, const QString& answer);
