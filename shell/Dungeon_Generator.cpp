// The program entry: the application titled "Kavrel Dungeon Generator", its
// main window, and the message loop. A start-up that could not load the game
// data ends the program at once (its message has been shown). "--version"
// prints the version and ends before any window or display is needed.
#include <cstring>
#include <iostream>

#include "GAME_Version.h"
#include "Interrupts.h"
#include "Kavrel_Application.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << version_text("Dungeon_Generator") << "\n";
      return 0;
    }
  // Closing the terminal or a kill removes the temporaries of files being written.
  install_interrupt_handlers();
  Kavrel_Application application(argc, argv);
  TForm1 Form1;
  if (!Form1.started()) return 1;
  application.after_error = [&Form1] { Form1.recover_after_error(); };
  Form1.show();
  return application.exec();
}
