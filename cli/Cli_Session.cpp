#include "Cli_Session.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "Engine_Reports.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "Generation_Commands.h"

namespace {

// How many of the engine's messages a line on stderr has told so far.
size_t messages_told = 0;

// A fatal report that ends the process inside the engine (std::exit after
// an illegal level index) returns to no caller that could print it: the
// messages shown and not yet told are printed as the process ends.
void tell_untold_messages() {
  if (engine_message_count() <= messages_told) return;
  std::cerr << "dungeon-cli: " << engine_reason("") << std::endl;
  messages_told = engine_message_count();
}

}  // namespace

int fail(const std::string& reason) {
  std::cerr << "dungeon-cli: " << one_line(reason) << "\n";
  messages_told = engine_message_count();
  return 1;
}

std::string as_folder(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

int run_with_engine(const std::string& folder, const std::function<int()>& work) {
  if (!folder.empty()) setenv("DUNGEON_PROGRAM_FOLDER", as_folder(folder).c_str(), 1);
  // Start-up housekeeping deletes files in the program folder: never start
  // the engine in a folder that is not ours.
  const std::string program = locate_program_folder();
  if (!holds_game_data(program))
    return fail("\"" + program + "\" is not a program folder: its game data file \"" + game_data_file_in(program) +
                "\" is missing");
  collect_engine_messages();
  static const bool exit_hook = std::atexit(tell_untold_messages) == 0;
  static_cast<void>(exit_hook);
  set_warning_handler([](const std::string& text) { std::cerr << "dungeon-cli: warning: " << one_line(text) << "\n"; });
  bool started = false;
  int exit_code = 0;
  try {
    started = start_generator();
    exit_code = started ? work() : fail(engine_reason("the game data could not be loaded"));
  } catch (const std::exception& error) {
    // A failed load shuts the engine down, which may fail in turn: the
    // engine's message names the first cause.
    exit_code = fail(engine_reason(error.what()));
  }
  if (started) {
    try {
      shut_down_engine(false);
    } catch (const std::exception& error) {
      if (exit_code == 0) exit_code = fail(error.what());
    }
  }
  return exit_code;
}
