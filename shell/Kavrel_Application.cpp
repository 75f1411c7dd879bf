#include "Kavrel_Application.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

#include "Range_Check.h"

Kavrel_Application::Kavrel_Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Only the name: a display name would be appended to every dialog's caption.
  setApplicationName("Kavrel Dungeon Generator");
  // The menu entry and the icon the package installs under this name; the
  // desktop matches windows to the entry by it.
  setDesktopFileName(DUNGEON_APP_ID);
  setWindowIcon(QIcon::fromTheme(DUNGEON_APP_ID));
}

bool Kavrel_Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const RangeError& error) {
    show_error(QString::fromStdString(error.what()));
  } catch (const std::exception& error) {
    show_error(QString::fromStdString(error.what()));
  }
  return false;
}

void Kavrel_Application::show_error(const QString& text) {
  QMessageBox::critical(activeWindow(), applicationName(), text);
  if (after_error) after_error();
}
