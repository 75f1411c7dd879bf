#include "Cli_Session.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "Generation_Commands.h"

namespace {

// What the engine showed in message boxes, in order, and whether a line on
// stderr has told them (or the reason that stands for them) yet.
std::vector<std::string> engine_messages;
bool messages_told = false;

std::string one_line(const std::string& text) {
  std::string line;
  for (char c : text) {
    const bool space = c == '\r' || c == '\n';
    if (space && (line.empty() || line.back() == ' ')) continue;
    line += space ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

int fail(const std::string& reason) {
  std::cerr << "dungeon-cli: " << one_line(reason) << "\n";
  messages_told = true;
  return 1;
}

namespace {

// A fatal report that ends the process inside the engine (std::exit after
// an illegal level index) returns to no caller that could print it: the
// messages shown and not yet told are printed as the process ends.
void tell_untold_messages() {
  if (messages_told || engine_messages.empty()) return;
  std::string reason;
  for (const std::string& message : engine_messages) reason += (reason.empty() ? "" : " ") + message;
  std::cerr << "dungeon-cli: " << one_line(reason) << std::endl;
  messages_told = true;
}

}  // namespace

std::string engine_reason(const std::string& fallback) {
  // A refused file: its name and what is wrong say more than the game's message.
  if (!refusal_reason.empty()) return refusal_reason;
  std::string reason;
  for (const std::string& message : engine_messages) reason += (reason.empty() ? "" : " ") + message;
  return reason.empty() ? fallback : reason;
}

std::string as_folder(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool level_in_data(int level) {
  return level >= 1 && level <= level_table.highest() && level_table[level].level_map_size != 0;
}

int run_with_engine(const std::string& folder, const std::function<int()>& work) {
  if (!folder.empty()) setenv("DUNGEON_PROGRAM_FOLDER", as_folder(folder).c_str(), 1);
  // Start-up housekeeping deletes files in the program folder: never start
  // the engine in a folder that is not ours.
  const std::string program = locate_program_folder();
  if (!holds_game_data(program))
    return fail("\"" + program + "\" is not a program folder: its game data file \"" + game_data_file_in(program) +
                "\" is missing");
  set_message_box_handler([](const std::string& text) {
    engine_messages.push_back(text);
    messages_told = false;
  });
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
