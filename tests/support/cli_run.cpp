/*
 * Runs the built dungeon-cli through the shell on a scratch folder in the system temp directory:
 * the constructor copies the build's Data into scratch/program, command quotes the program path
 * and appends --program-folder, and run_shell wraps a command line in a subshell with stdout and
 * stderr sent to files that are read back once std::system returns. The destructor removes the
 * whole folder.
 */
#include "cli_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
const fs::path built_program_folder = TEST_PROGRAM_FOLDER;
}

std::string read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

CliScratch::CliScratch(const std::string& name)
    : folder_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
  fs::remove_all(folder_);
  fs::create_directories(folder_ / "program");
  // Without built data nothing is copied, and ready() reports false.
  if (fs::exists(built_program_folder / "Data")) fs::copy(built_program_folder / "Data", folder_ / "program" / "Data");
}

CliScratch::~CliScratch() { fs::remove_all(folder_); }

bool CliScratch::ready() const {
  return fs::exists(built_program_folder / "dungeon-cli") && fs::exists(folder_ / "program" / "Data" / "Kavrel.kvd");
}

std::string CliScratch::path(const std::string& name) const { return (folder_ / name).string(); }

std::string CliScratch::command(const std::string& arguments, const std::string& prefix) const {
  return prefix + " '" + (built_program_folder / "dungeon-cli").string() + "' " + arguments + " --program-folder '" +
         path("program") + "'";
}

CliRun CliScratch::run(const std::string& arguments) const { return run_shell(command(arguments)); }

CliRun CliScratch::run_shell(const std::string& command_line) const {
  const std::string out = path("out.txt"), err = path("err.txt");
  // The parentheses make the redirections cover a whole pipeline or command sequence, not only its
  // last command.
  const std::string whole = "( " + command_line + " ) >'" + out + "' 2>'" + err + "'";
  const int status = std::system(whole.c_str());
  CliRun result;
  // A run ended by a signal reports -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_text_file(out);
  result.err = read_text_file(err);
  return result;
}

void expect_one_line_reason(const CliRun& run, const std::string& part) {
  EXPECT_EQ(run.err.rfind("dungeon-cli: ", 0), 0u) << run.err;
  // Exactly one newline, at the end: "dungeon-cli: x\n" has 15 characters and its newline at 14.
  // An empty stderr passes this line (npos equals 0 - 1) but fails the check above.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}
