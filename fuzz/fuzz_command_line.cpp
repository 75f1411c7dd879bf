// dungeon-cli's command line: the input is its words, separated by zero
// bytes. Parsing prints help or a reason and never throws.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Cli_Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"dungeon-cli"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  if (words.size() > 64) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  CommandLine command_line;
  int exit_code = 0;
  static_cast<void>(parse_command_line(static_cast<int>(words.size()), argv.data(), command_line, exit_code));
  return 0;
}
