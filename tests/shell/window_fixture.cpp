/*
 * Gives each window test its own world: SetUp builds a scratch program folder named after the test
 * (and the Qt scale factor, when set), points DUNGEON_PROGRAM_FOLDER and the user-scope INI
 * settings path into it, then start_form creates, shows and activates a TForm1 whose desktop
 * requests are only recorded in `opened`. restart_form and TearDown close the window before
 * destroying it. press sends keys to whatever control has focus, and when_dialog_opens polls for a
 * modal dialog so a test can answer a dialog that blocks in its own event loop.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QInputDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "Desktop_Shell.h"
#include "GAME_Map.h"

namespace fs = std::filesystem;

std::string scratch_program_folder(const std::string& name) {
  const fs::path folder = fs::path(SHELL_TEST_SCRATCH) / name;
  // Clearing the folder first keeps exports and settings of an earlier run from being counted
  // again.
  fs::remove_all(folder);
  fs::create_directories(folder / "Data");
  for (const char* file : {"Kavrel.kvd", "Kavrel.kti", "Kavrel.kts"})
    fs::create_symlink(fs::path(PROGRAM_FOLDER) / "Data" / file, folder / "Data" / file);
  return folder.string() + "/";
}

int count_files(const std::string& folder, const std::string& suffix) {
  if (!fs::is_directory(folder)) return 0;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Compares the tail only: "map.png" (7 characters) against ".png" (4) compares from index 3;
    // names shorter than the suffix are skipped.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      ++count;
  }
  return count;
}

void WindowTest::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // ctest runs the same test again at other scalings, side by side, so each
  // scaling has its own folder.
  const char* scale = getenv("QT_SCALE_FACTOR");
  folder = scratch_program_folder(std::string(test->test_suite_name()) + "." + test->name() +
                                  (scale ? std::string("@") + scale : std::string()));
  // Overwrite is on, so each test replaces the folder the previous test set.
  setenv("DUNGEON_PROGRAM_FOLDER", folder.c_str(), 1);
  // The remembered settings of each test live in its own folder.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder + "config"));
  // map_shown and the other tests treat 0 as "no map", so it must not carry over from the previous
  // test.
  map_size = 0;  // no map yet, as in a freshly started program
  start_form();
}

void WindowTest::start_form() {
  form = std::make_unique<TForm1>();
  // The desktop is not asked to open anything.
  set_desktop_opener([this](const std::string& item, const std::string&) {
    opened.push_back(item);
    return true;
  });
  ASSERT_TRUE(form->started());
  form->show();
  // Waiting for exposure and activating the window make focusWidget fall inside the form, so press
  // reaches its controls.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
}

void WindowTest::restart_form() {
  form->close();
  form.reset();
  start_form();
}

void WindowTest::TearDown() {
  if (form) form->close();
  form.reset();
}

void WindowTest::press(int key, Qt::KeyboardModifiers modifiers) {
  // With no focused widget the form itself gets the key.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// A map counts as shown only with a size and an empty status; a cancelled run sets status to
// "CANCELLED!" and so fails here.
bool WindowTest::map_shown() const { return map_size > 0 && form->state.status.empty(); }

void when_dialog_opens(std::function<void(QWidget* dialog)> act) {
  // The timer has no parent and is freed through deleteLater once a modal widget appears; it
  // checks every 10 ms and runs act inside the dialog's own event loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
}

void answer_dialog(Asked& asked, const QString& answer) {
  when_dialog_opens([&asked, answer](QWidget* widget) {
    auto* dialog = dynamic_cast<QInputDialog*>(widget);
    // A modal widget that is not an input dialog is closed without touching asked.
    if (!dialog) {
      widget->close();
      return;
    }
    // Recorded before setTextValue, so initial holds what the dialog opened with; asked is held by
    // reference and must outlive the dialog.
    asked = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
    if (answer.isNull()) {
      dialog->reject();
      return;
    }
    dialog->setTextValue(answer);
    dialog->accept();
  });
}
