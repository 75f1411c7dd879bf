// The program entry: the application titled "Kavrel Dungeon Generator", its
// main window, and the message loop. A start-up that could not load the game
// data ends the program at once (its message has been shown).
#include "Interrupts.h"
#include "Kavrel_Application.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // Closing the terminal or a kill removes the temporaries of files being written.
  install_interrupt_handlers();
  Kavrel_Application application(argc, argv);
  TForm1 Form1;
  if (!Form1.started()) return 1;
  application.after_error = [&Form1] { Form1.recover_after_error(); };
  Form1.show();
  return application.exec();
}
