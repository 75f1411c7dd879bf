// dungeon-cli, run as a program: option errors, missing data, failed
// writes, interrupted runs, and maps reproduced bit for bit from a seed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GAME_Version.h"
#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

// Plain concatenation, so TEST_PROGRAM_FOLDER must end in a path separator for this to name the
// binary that SetUp looks for.
const std::string program = std::string(TEST_PROGRAM_FOLDER) + "dungeon-cli";

// Fixture that runs dungeon-cli as a separate process inside a CliScratch folder named "cli_test".
// Each helper passes straight through to that scratch object, so the tests can call run, command,
// run_shell, path and have_data directly.
class CliTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test body when the binary is missing, so a build problem is
  // reported once and not as a chain of unrelated failures.
  void SetUp() override { ASSERT_TRUE(fs::exists(program)) << program << " is not built"; }

  // Runs dungeon-cli with the arguments and the test's own program folder.
  CliRun run(const std::string& arguments) const { return scratch.run(arguments); }
  // Returns the shell command text without running it, for tests that wrap it in pipes, background
  // jobs or redirections before passing the whole line to run_shell.
  std::string command(const std::string& arguments) const { return scratch.command(arguments); }
  // The line goes to the shell as written, so the caller quotes every path itself; the tests use
  // single quotes around paths.
  CliRun run_shell(const std::string& line) const { return scratch.run_shell(line); }
  // False when the game data was not built. Tests that need a real generation then skip instead of
  // failing.
  bool have_data() const { return scratch.ready(); }
  // Every file the tests create or remove lies under the scratch folder; "program" and
  // "program/Data" there are the program folder and its data.
  std::string path(const std::string& name) const { return scratch.path(name); }

  // Each test gets its own scratch object, so files one test creates or deletes do not reach
  // another.
  CliScratch scratch{"cli_test"};
};

// Every rejected option line must exit with 2, print nothing on standard output and give one error
// line; the table pairs each argument line with a fragment of that line.
TEST_F(CliTest, BadOptionsExitWithTwoAndOneLine) {
  const struct {
    const char* arguments;
    // Only a fragment, looked for in the single error line, so the full message may say more
    // around it.
    const char* reason;
  } cases[] = {
      {"", "subcommand"},
      {"generate --style purple", "unknown style \"purple\""},
      {"generate --style 4", "unknown style"},
      {"generate --size 0", "--size"},
      {"generate --size 9000", "--size"},
      {"generate --count 0", "--count"},
      {"generate --level abc", "--level"},
      {"generate --seed -1", "--seed"},
      {"generate --bogus", "--bogus"},
      {"generate --count 2 --png x.png", "--png"},
      {"generate --count 2 --ascii x.txt", "--ascii"},
      {"generate --level 0", "not in range 1 to 255"},
      {"generate --png ''", "--png needs a file name"},
      {"generate --ascii ''", "--ascii needs a file name"},
      {"generate --json ''", "--json needs a file name"},
      {"generate --folder ''", "--folder needs a file name"},
      {"generate --png - --ascii -", "standard output"},
      {"generate --png - --json", "no PNG file"},
      {"generate --ascii - --json -", "standard output"},
      {"generate --dungeon-seed 5", "--dungeon-seed needs --level"},
      {"generate --dungeon-seed 5 --level 3 --seed 2", "cannot be combined"},
      {"generate --dungeon-seed 5 --level 3 --count 2", "builds one level"},
      {"generate --key ''", "--key needs a file name"},
      {"generate --count 2 --key k.html", "--key names one file"},
      {"generate --key k.html --json j.json", "add --png"},
      {"dungeon --levels 5-3", "--levels \"5-3\""},
      {"dungeon --levels 1,2", "not a level or a range"},
      {"dungeon --style 9", "unknown style"},
      {"dungeon --folder ''", "--folder needs a folder name"},
  };
  // Each row runs in a fresh process and its arguments are attached to every failure, which names
  // the failing row. The empty first row covers a missing subcommand.
  for (const auto& c : cases) {
    const CliRun result = run(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << c.arguments;
    expect_one_line_reason(result, c.reason);
    // An empty standard output keeps error text out of a map that a caller may be piping
    // somewhere.
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

// --help is the one generate option that ends with exit 0, and its text must mention --seed.
TEST_F(CliTest, HelpExitsWithZero) {
  const CliRun result = run("generate --help");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("--seed"), std::string::npos);
}

// Both programs name the version and the maps revision, without data or a
// display; a subcommand's own options do not take it.
TEST_F(CliTest, VersionNamesTheProgramVersionAndTheMapsRevision) {
  // The tail both programs share: a space, program_version(), and maps_revision in parentheses,
  // ending with a newline, so each whole answer is just the program name plus this text.
  const std::string revision = " " + std::string(program_version()) + " (maps revision " +
                               std::to_string(maps_revision) + ")\n";
  // The second row unsets DISPLAY and WAYLAND_DISPLAY, so the graphical program must answer
  // --version before it touches a display. The third row expects exit 2 and no output, because
  // --version after a subcommand is a bad option.
  const struct {
    std::string command;
    int exit_code;
    std::string out;
  } cases[] = {
      {"'" + program + "' --version", 0, "dungeon-cli" + revision},
      {"env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(TEST_PROGRAM_FOLDER) + "Dungeon_Generator' --version", 0,
       "Dungeon_Generator" + revision},
      {"'" + program + "' generate --version", 2, ""},
  };
  for (const auto& c : cases) {
    const CliRun result = run_shell(c.command);
    // stderr is printed on failure because these commands pass through env and the shell, where
    // the cause is otherwise hidden.
    EXPECT_EQ(result.exit_code, c.exit_code) << c.command << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.command;
  }
}

TEST_F(CliTest, MissingDataFileIsOneLineAndExitOne) {
  // With the data folder gone, the run must exit 1 and name the missing data file. It must also
  // leave no half-written picture behind.
  fs::remove_all(path("program/Data"));
  const CliRun result = run("generate --seed 1 --png '" + path("m.png") + "'");
  EXPECT_EQ(result.exit_code, 1);
  expect_one_line_reason(result, "Kavrel.kvd");
  EXPECT_FALSE(fs::exists(path("m.png")));
}

TEST_F(CliTest, AFolderWithoutGameDataIsNeverTouched) {
  // Files a foreign folder might hold are planted after the data folder is removed; each must
  // survive the refused run unchanged in existence.
  const std::vector<std::string> strangers = {"program/Temporary/notes.txt", "program/Save/game.kzz",
                                              "program/Update.bat", "program/Kavrel.zip"};
  fs::remove_all(path("program/Data"));
  for (const std::string& name : strangers) {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name)) << "not the generator's";
  }
  const CliRun result = run("generate --seed 1 --png '" + path("m.png") + "'");
  EXPECT_EQ(result.exit_code, 1);
  expect_one_line_reason(result, "is not a program folder");
  for (const std::string& name : strangers) EXPECT_TRUE(fs::exists(path(name))) << name;
  // program/Data not being recreated shows that the refusal comes before any housekeeping write.
  EXPECT_FALSE(fs::exists(path("program/Data"))) << "no statistics file written either";
}

TEST_F(CliTest, WritesThroughDevicesLinksAndStandardOutput) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  { std::ofstream(path("real.txt")) << "old"; }
  // link.txt points at real.txt, so the map must end up in real.txt while link.txt stays a link.
  // link.txt.tmp holds the user's own text beforehand and must still hold it afterwards.
  fs::create_symlink(path("real.txt"), path("link.txt"));
  { std::ofstream(path("link.txt.tmp")) << "the user's"; }
  // /dev/null as the PNG target must still be a character device after the run. The device is
  // written into, not replaced by a regular file.
  const CliRun result = run("generate --seed 5 --level 3 --png /dev/null --ascii '" + path("link.txt") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read_text_file(path("link.txt.tmp")), "the user's");
  const std::string map = read_text_file(path("real.txt"));
  // More than 128 × 128 bytes of text means a full grid was written, not an empty or cut-off file.
  EXPECT_GT(map.size(), 128u * 128u);

  // "-" sends the text map to standard output. It must equal the file written through the link, so
  // the progress lines, such as "seed 5", go to stderr instead.
  const CliRun to_stdout = run("generate --seed 5 --level 3 --ascii -");
  ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, map) << "only the map goes to standard output";
  EXPECT_NE(to_stdout.err.find("seed 5"), std::string::npos) << to_stdout.err;

  // The picture on standard output is the file's bytes, so its digest can be compared with a piped one.
  ASSERT_EQ(run("generate --seed 5 --level 3 --png '" + path("map.png") + "'").exit_code, 0);
  const CliRun png = run("generate --seed 5 --level 3 --png -");
  ASSERT_EQ(png.exit_code, 0) << png.err;
  // The comparison sits inside EXPECT_TRUE so that a mismatch prints the note, not two binary
  // pictures.
  EXPECT_TRUE(png.out == read_text_file(path("map.png"))) << "the piped picture differs from the file";
  EXPECT_NE(png.err.find("seed 5"), std::string::npos) << "progress goes to stderr";
}

TEST_F(CliTest, ParallelRunsIntoOneFolderKeepEveryMap) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // Three copies of the same command, same seed included, run at once and each writes 4 maps.
  // Twelve files afterwards show that no run overwrote a map of another.
  const std::string one = command("generate --seed 3 --level 3 --count 4 --size 128 --folder '" + path("maps") + "'");
  const CliRun result = run_shell(one + " & " + one + " & " + one + " & wait");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  size_t files = 0;
  // The entries themselves are not used, only counted.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path("maps"))) ++files;
  EXPECT_EQ(files, 12u);
}

// A picture size that is not a multiple of the map size is rounded to the nearest multiple, and
// the run says so in one line.
TEST_F(CliTest, APictureSizeTheMapDoesNotDivideBecomesItsNearestMultiple) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // PNG width: the big-endian word at byte 16 of the file.
  auto png_width = [](const std::string& png) {
    // A file shorter than 24 bytes yields 0, so the comparison fails instead of reading past the
    // end. The 8-byte signature, the 4-byte chunk length and the 4-byte "IHDR" type come before
    // the width.
    if (png.size() < 24) return 0u;
    unsigned width = 0;
    // Each byte shifts in at the low end, so bytes 00 00 03 60 give 0x360 = 864.
    for (int i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(png[i]);
    return width;
  };
  // Without --size the picture is 896. Level 5's map of 96 gives 896 / 96 = 9.33, rounded to 9 ×
  // 96 = 864. Level 2's map of 80 gives 11.2, rounded to 880. 940 / 96 = 9.79, rounded to 10 × 96
  // = 960. An empty note marks a size that needs no change.
  const struct {
    std::string arguments;
    unsigned width;
    const char* note;
  } cases[] = {
      {"--level 5", 864, "picture size 896 is not a multiple of the map size 96; the picture is 864 x 864"},
      {"--level 2 --uvtt '" + path("m.uvtt") + "'", 880, "the map size 80; the picture is 880 x 880"},
      {"--level 5 --size 940", 960, "picture size 940"},
      {"--level 3", 896, ""},
      {"--level 5 --size 960", 960, ""},
  };
  for (const auto& c : cases) {
    // Removed first, so a failed run cannot pass on the picture of the previous row.
    fs::remove(path("m.png"));
    const CliRun result = run("generate --seed 2 " + c.arguments + " --png '" + path("m.png") + "'");
    ASSERT_EQ(result.exit_code, 0) << c.arguments << ": " << result.err;
    EXPECT_EQ(png_width(read_text_file(path("m.png"))), c.width) << c.arguments;
    // With no adjustment stderr must be wholly empty; otherwise it must be exactly one line
    // holding the note.
    if (c.note[0] == '\0')
      EXPECT_EQ(result.err, "") << c.arguments;
    else
      expect_one_line_reason(result, c.note);
  }
}

// An installed program: its folder cannot be written by the user who runs it
// (as root the run switches to the user "nobody", for whom the folder is
// read-only). That is normal, so nothing is said: the housekeeping files go
// to the per-user folder, the maps to the pictures folder.
TEST_F(CliTest, AReadOnlyProgramFolderSendsTheFilesToThePerUserFolders) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // Root ignores permission bits, so as root the run is switched with setpriv to a user the folder
  // is read-only for. Any other user is stopped by the owner write bit removed below.
  const std::string user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  // setpriv is only checked for when the switch is needed.
  if (!user.empty() && std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
  fs::create_directories(path("home"));
  // home is open to everyone, so the switched user can create its per-user folders there.
  fs::permissions(path("home"), fs::perms::all);
  // Read and search for everyone lets the switched user read the data. The two removals that
  // follow then take write away from the owner too.
  fs::permissions(path("program"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path("program/Data"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path("program"), fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(path("program/Data"), fs::perms::owner_write, fs::perm_options::remove);
  const std::string home = path("home");
  // HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into the scratch home, so the per-user folders
  // are created where the test can inspect them, together with the user switch when running as
  // root.
  const CliRun result = run_shell(scratch.command(
      "generate --seed 4 --level 3 --count 2 --size 128",
      "HOME='" + home + "' XDG_DATA_HOME='" + home + "/data' XDG_CONFIG_HOME='" + home + "/config' " + user));
  // Write is given back before any assertion, since a failing ASSERT returns at once and would
  // leave folders that cleanup cannot remove.
  fs::permissions(path("program"), fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(path("program/Data"), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // An empty stderr shows that a read-only program folder draws no warning.
  EXPECT_EQ(result.err, "");
  size_t maps = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home + "/Pictures/Dungeon_Maps")) ++maps;
  EXPECT_EQ(maps, 2u);
  // The statistics file lands under XDG_DATA_HOME, not in the read-only program data.
  EXPECT_TRUE(fs::exists(home + "/data/dungeon-generator/Data/Kavrel.kst"));
  // The mask keeps only owner bits, so group or others having any access fails the check.
  EXPECT_EQ(fs::status(home + "/data/dungeon-generator").permissions() & fs::perms::all, fs::perms::owner_all)
      << "the per-user folder is the user's alone";
  // No maps folder may appear inside the program folder.
  EXPECT_FALSE(fs::exists(path("program/Dungeon_Maps")));
}

TEST_F(CliTest, ADamagedDataFileIsNamedWithWhatIsWrong) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  const std::string data = path("program/Data/Kavrel.kvd");
  std::string bytes = read_text_file(data);
  // A changed first byte breaks the container mark. The message must give the file's full path and
  // say what was expected there.
  bytes[0] = 'Q';
  // Binary mode writes the bytes back unchanged apart from the one edited.
  std::ofstream(data, std::ios::binary) << bytes;
  const CliRun result = run("generate --seed 1 --png '" + path("m.png") + "'");
  EXPECT_EQ(result.exit_code, 1);
  expect_one_line_reason(result, data + ": it does not start with the container mark \"PK\"");
}

TEST_F(CliTest, FailedWriteIsReported) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // The parent folder "missing" does not exist, so the write fails, and the message quotes the
  // target as given.
  const std::string target = path("missing/m.png");
  const CliRun result = run("generate --seed 1 --png '" + target + "'");
  EXPECT_EQ(result.exit_code, 1);
  expect_one_line_reason(result, "Could not write \"" + target + "\"");
}

// Options that parse but are checked only after the data is loaded exit with 1, not 2. Level 200
// is within 1 to 255 but not in the data.
TEST_F(CliTest, ChecksAgainstTheLoadedData) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  const struct {
    const char* arguments;
    const char* reason;
  } cases[] = {
      {"generate --seed 1 --level 200", "level 200 is not in the game data"},
  };
  for (const auto& c : cases) {
    const CliRun result = run(c.arguments);
    EXPECT_EQ(result.exit_code, 1) << c.arguments;
    expect_one_line_reason(result, c.reason);
  }
}

// Numbers are decimal, as in catalogue's lists: a leading zero makes no
// octal number.
TEST_F(CliTest, NumbersWithLeadingZerosAreDecimal) {
  // "0777" must read as decimal 777 and "010" as level 10. rfind with position 0 only matches at
  // the start, so the progress must begin with these lines.
  if (!have_data()) GTEST_SKIP() << "no game data built";
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--seed 0777 --level 010", "seed 777\nmap 1: level 10,"},
      {"--seed 00 --level 03", "seed 0\nmap 1: level 3,"},
  };
  for (const auto& c : cases) {
    const CliRun result = run(std::string("generate --size 128 --png '") + path("m.png") + "' " + c.arguments);
    ASSERT_EQ(result.exit_code, 0) << c.arguments << ": " << result.err;
    EXPECT_EQ(result.out.rfind(c.said, 0), 0u) << result.out;
  }
  // A hexadecimal form is a bad option, exit 2, not a number.
  const CliRun hexadecimal = run("generate --seed 0x10");
  EXPECT_EQ(hexadecimal.exit_code, 2);
  expect_one_line_reason(hexadecimal, "--seed");
}

// Standard output as a pipe or a full disk: the map reaches the pipe, and
// lost progress lines make the run a failure.
TEST_F(CliTest, StandardOutputAsAPipeOrAFullDisk) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // /dev/stdout as a file name while standard output is a pipe: the map must reach cat unchanged
  // and equal the "-" output, with the progress lines, starting "seed 5", on stderr.
  const CliRun piped = run_shell(command("generate --seed 5 --level 3 --ascii /dev/stdout") + " | cat");
  const CliRun plain = run("generate --seed 5 --level 3 --ascii -");
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, plain.out) << "only the map goes to standard output";
  EXPECT_EQ(piped.err.rfind("seed 5\nmap 1: level 3", 0), 0u) << piped.err;

  // Every write to /dev/full fails with "No space left on device". With maps going to a folder the
  // progress lines are on standard output, so losing them must make the run exit 1 with that
  // system error text.
  const CliRun full = run_shell(command("generate --seed 5 --level 3 --size 128 --folder '" + path("maps") + "'") +
                                " >/dev/full");
  EXPECT_EQ(full.exit_code, 1);
  expect_one_line_reason(full, "could not write the progress lines to standard output: No space left on device");
}

// A map whose JSON could not be written says that its picture was.
TEST_F(CliTest, APictureWrittenWithoutTheFileBesideItIsNamed) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // A directory named m.json makes writing the JSON beside m.png fail with "Is a directory", while
  // the picture itself is written.
  fs::create_directories(path("m.json"));
  const CliRun result = run("generate --seed 5 --level 3 --size 128 --json --png '" + path("m.png") + "'");
  EXPECT_EQ(result.exit_code, 1);
  expect_one_line_reason(result, "Could not write \"" + path("m.json") + "\": Is a directory; the picture \"" +
                                     path("m.png") + "\" was written without it");
}

// A fatal report of the engine during a run is printed with its message;
// with --jobs, every job that failed names itself and the maps it did not
// write, and the run fails.
TEST_F(CliTest, AFatalReportIsPrintedAndFailedJobsNameTheirMaps) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // Level 3 of one dig step cannot place its stairs.
  fs::copy(TEST_SOURCE_DIR "/../data", path("data"), fs::copy_options::recursive);
  std::string level = read_text_file(path("data/levels/level_03.toml"));
  const size_t at = level.find("dig_steps = ");
  ASSERT_NE(at, std::string::npos);
  level.replace(at, level.find('\n', at) - at, "dig_steps = 1");
  std::ofstream(path("data/levels/level_03.toml")) << level;
  // The compiler is found next to the program folder. The test skips only after the copy, which
  // touches nothing outside scratch.
  const std::string compiler = std::string(TEST_PROGRAM_FOLDER) + "../tools/kavrel_compile";
  if (!fs::exists(compiler)) GTEST_SKIP() << "no data compiler built";
  // Compiles the edited data into program/Data, replacing the data the runs below load.
  ASSERT_EQ(std::system(("'" + compiler + "' '" + path("data") + "' '" + path("program/Data") + "' >/dev/null").c_str()), 0);

  // A single run must print the engine's whole fatal report as its one error line and exit 1.
  const CliRun one = run("generate --seed 1 --level 3 --size 128 --png '" + path("m.png") + "'");
  EXPECT_EQ(one.exit_code, 1);
  expect_one_line_reason(one, "Could not add portal 5! (level-index: 3, portal-type: fu_stairs_up) The map has no free place "
                               "left for it: let the dungeon grow further or make another map. Shutting down!");

  // With --count 3 and --jobs 2, job 1 gets --seed 1 --count 2, so its failure names maps 1 to 2.
  // The engine's report must also reach stderr, and the run exits 1.
  const CliRun jobs = run("generate --seed 1 --level 3 --size 128 --count 3 --jobs 2 --folder '" + path("maps") + "'");
  EXPECT_EQ(jobs.exit_code, 1);
  for (const char* said : {"job 1 of 2 (--seed 1 --count 2) ended with exit code 1: its maps 1 to 2 were not written",
                           "Could not add portal 5!"})
    EXPECT_NE(jobs.err.find(said), std::string::npos) << jobs.err;
}

// A run stopped by a signal passes it on to its jobs, which remove their
// temporaries; each names the maps it did not write and the run ends as the
// signal ends it.
TEST_F(CliTest, AStoppedRunPassesTheSignalToItsJobsAndLeavesNoTemporaries) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  const std::string out = path("out.txt");
  // The run starts in the background. The loop polls out.txt up to 600 times at 0.05 s (about 30
  // s) for a line starting with "map", then sends TERM and echoes the run's status.
  const CliRun result = run_shell(
      command("generate --seed 1 --count 400 --jobs 2 --size 1024 --folder '" + path("maps") + "'") + " & run=$!; " +
      "for i in $(seq 600); do grep -q '^map' '" + out + "' && break; sleep 0.05; done; kill -TERM $run; wait $run; " +
      "echo \"status $?\"");
  // 143 is 128 + 15, the shell's status for a process ended by SIGTERM, so the run must end by the
  // signal, not by an exit.
  EXPECT_NE(result.out.find("status 143"), std::string::npos) << result.out << result.err;
  // The 400 maps split evenly: job 1 runs --seed 1 --count 200 and job 2 --seed 2 --count 200, and
  // each names the maps it did not write.
  for (const char* said : {"job 1 of 2 (--seed 1 --count 200) was ended by signal 15 (Terminated): its maps ",
                           "job 2 of 2 (--seed 2 --count 200) was ended by signal 15 (Terminated): its maps "})
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
  size_t maps = 0;
  for (const auto& entry : fs::directory_iterator(path("maps"))) {
    // Only finished maps named Map_… may remain; any other name is a temporary left behind.
    EXPECT_EQ(entry.path().filename().string().rfind("Map_", 0), 0u) << entry.path() << " left behind";
    ++maps;
  }
  // Fewer than 400 shows that the signal arrived before the run finished.
  EXPECT_LT(maps, 400u);
}

TEST_F(CliTest, SameSeedSameFilesOtherSeedOtherMap) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // Writes both the picture and the text map for a seed. The picture bytes are returned, and
  // stdout must begin with "seed N".
  auto generate = [&](const std::string& seed, const std::string& name) {
    const CliRun result = run("generate --seed " + seed + " --grain --size 640 --png '" + path(name + ".png") +
                           "' --ascii '" + path(name + ".txt") + "'");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.rfind("seed " + seed + "\n", 0), 0u) << result.out;
    return read_text_file(path(name + ".png"));
  };
  const std::string first = generate("4711", "a");
  const std::string again = generate("4711", "b");
  const std::string other = generate("4712", "c");
  ASSERT_FALSE(first.empty());
  // Same seed, same PNG bytes and the same text. Seed 4712 must change both.
  EXPECT_EQ(first, again);
  EXPECT_EQ(read_text_file(path("a.txt")), read_text_file(path("b.txt")));
  EXPECT_NE(read_text_file(path("a.txt")), read_text_file(path("c.txt"))) << "a different seed gives a different map";
  EXPECT_NE(first, other);
}

TEST_F(CliTest, TextPictureHasOneCharacterPerCell) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  const CliRun result = run("generate --seed 9 --level 3 --ascii '" + path("m.txt") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::istringstream text(read_text_file(path("m.txt")));
  std::vector<std::string> rows;
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  ASSERT_FALSE(rows.empty());
  for (const std::string& row : rows) {
    // Every line as long as the number of lines means a square map with one character per cell,
    // drawn only from the listed characters.
    EXPECT_EQ(row.size(), rows.size());
    EXPECT_EQ(row.find_first_not_of(" #.+S<>*"), std::string::npos) << row;
  }
  EXPECT_NE(result.out.find("map 1: level 3"), std::string::npos) << result.out;
}

TEST_F(CliTest, CountWritesDatedMapsIntoTheFolder) {
  if (!have_data()) GTEST_SKIP() << "no game data built";
  // Three maps in the folder, each named Map_… .png, and each name must appear in the progress on
  // stdout.
  const CliRun result = run("generate --seed 3 --count 3 --size 256 --folder '" + path("maps") + "'");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path("maps"))) names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_EQ(name.rfind("Map_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
    EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
  }
}

}  // namespace
