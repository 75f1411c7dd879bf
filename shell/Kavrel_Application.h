// The application object: its event loop shows an error that escapes a
// command in a message box instead of ending the program.
#pragma once

#include <QApplication>
#include <functional>

class Kavrel_Application : public QApplication {
 public:
  Kavrel_Application(int& argc, char** argv);

  // Runs after an error has been shown, so the window can make itself
  // usable again.
  std::function<void()> after_error;

  // Delivers the event; a range error shows "Range check error", any other
  // error its own message. Either way the event counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void show_error(const QString& text);
};
