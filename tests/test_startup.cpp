// Engine start-up and shutdown with their housekeeping and their own files
// in a temporary program folder, and the start-up of the real data files as the window
// runs it.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GAME_Dungeon.h"
#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "GAME_Reset.h"
#include "Generation_Commands.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file byte for byte. A missing file yields an empty string, because the failed
// stream ends the range at once.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
  // Parent folders are created first, and the stream is binary so that CR LF pairs reach the file
  // unchanged.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Puts an environment variable back as it was when the scope ends.
class ScopedVariable {
 public:
  // Only the name pointer is kept, so the name must outlive the object; the tests pass string
  // literals.
  explicit ScopedVariable(const char* name) : name_(name), was_set_(std::getenv(name) != nullptr) {
    // The value is copied because later setenv calls may change the storage that getenv returned.
    if (was_set_) value_ = std::getenv(name);
  }
  ~ScopedVariable() {
    // Restores the old value if there was one and otherwise removes the variable, so a test that
    // sets it leaves no trace.
    if (was_set_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool was_set_;
  std::string value_;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test's name, so each test and each concurrent
    // run gets its own folder.
    folder = fs::temp_directory_path() /
             ("gamedata_startup_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run are removed before the folder is rebuilt.
    fs::remove_all(folder);
    // This data file marks the folder as a program folder. Without it, start-up and shutdown leave
    // the folder's other files alone, as AFolderWithoutTheDataFileIsNotCleaned checks.
    write_text(folder / "Data" / "Kavrel.kvd", "a program folder holds its data file");
    setenv("DUNGEON_PROGRAM_FOLDER", folder.c_str(), 1);
    // A fixed clock makes every time stamp, in both the error log and the statistics, the same in
    // each run.
    set_local_clock([] { return LocalDateTime{2024, 3, 1, 12, 0, 0, 0}; });
    // Message boxes and warnings are collected rather than shown, so the tests can compare them.
    set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
    set_warning_handler([this](const std::string& text) { warnings.push_back(text); });
    shutting_down = false;
  }
  void TearDown() override {
    // The engine and graphics are released before their folder is removed, and every hook set in
    // SetUp is reset so later tests start from defaults.
    release_engine();
    release_graphics();
    unsetenv("DUNGEON_PROGRAM_FOLDER");
    set_local_clock(nullptr);
    set_message_box_handler(nullptr);
    set_warning_handler(nullptr);
    shutting_down = false;
    error_log.clear();
    fs::remove_all(folder);
  }
  fs::path folder;
  std::vector<std::string> messages, warnings;
};

}  // namespace

TEST_F(StartupTest, StartTakesTheFolderOverrideAndSetsDefaults) {
  // Set before the start to show that start_engine replaces it with its default of 32.
  engine_settings.tile_size = 64;
  start_engine();
  // The override is used as given, with a trailing slash added.
  EXPECT_EQ(program_folder, folder.string() + "/");
  EXPECT_EQ(key_text.size(), 32u);
  EXPECT_EQ(engine_settings.tileset_name, "Kavrel");
  EXPECT_EQ(engine_settings.tile_size, 32);
  EXPECT_EQ(engine_settings.tile_size_2, 32);
  EXPECT_EQ(engine_settings.saved_monitor, 0);
  EXPECT_EQ(engine_settings.monitor_to_save, 0);
  EXPECT_TRUE(engine_settings.block_colors);
  EXPECT_TRUE(error_log.empty());
  EXPECT_EQ(mark_count(), 0);
}

TEST_F(StartupTest, WithoutOverrideTheProgramFolderIsTheExecutablesFolder) {
  unsetenv("DUNGEON_PROGRAM_FOLDER");
  start_engine();
  // Without the override, the folder is the one holding the running executable, as /proc/self/exe
  // names it.
  EXPECT_EQ(program_folder, fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

// Where /proc is missing the executable's folder is unknown: the package's
// program folder serves when it holds the data, else the current folder.
TEST_F(StartupTest, TheProgramFolderIsChosenInOrderOfItsCandidates) {
  // Candidates arrive with or without a trailing slash, and every expected result ends in one.
  const std::string installed = (folder / "installed").string() + "/";
  const std::string empty_folder = (folder / "empty").string() + "/";
  write_text(folder / "installed" / "Data" / "Kavrel.kvd", "x");
  fs::create_directories(folder / "empty");
  const std::string current = fs::current_path().string() + "/";
  const struct {
    const char* override_folder;
    std::string executable_folder, installed_folder, expected;
  } cases[] = {
      {"/opt/mine", "/usr/lib/x", installed, "/opt/mine/"},
      {"", "/usr/lib/x", installed, "/usr/lib/x/"},
      {nullptr, "/usr/lib/x", installed, "/usr/lib/x/"},
      {nullptr, "", installed, installed},
      {nullptr, "", empty_folder, current},
  };
  // A non-empty override wins, and an empty one counts as none. The executable's folder comes
  // next, then the installed folder only when it holds Data/Kavrel.kvd, and last the current
  // folder.
  for (const auto& c : cases)
    EXPECT_EQ(choose_program_folder(c.override_folder, c.executable_folder, c.installed_folder), c.expected)
        << (c.override_folder ? c.override_folder : "(no override)") << " | " << c.executable_folder << " | "
        << c.installed_folder;
}

// The pictures folder as "xdg-user-dir PICTURES" reads it from user-dirs.dirs.
TEST_F(StartupTest, ThePicturesFolderFollowsTheUsersFolderNames) {
  const std::string home = (folder / "home").string();
  // HOME and XDG_CONFIG_HOME are pointed into the test folder and put back when the test ends.
  const ScopedVariable saved_home("HOME"), saved_config("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  // A missing file, a bare $HOME/, a relative path and an unclosed quote all fall back to Pictures
  // under HOME. A commented line is skipped, indentation is allowed, a later assignment overrides
  // an earlier one, and an absolute path is taken as it stands.
  const struct {
    const char* user_dirs;  // nullptr: no file
    std::string expected;
  } cases[] = {
      {nullptr, home + "/Pictures/"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder/"},
      {"# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_PICTURES_DIR=\"/srv/pics/\"\n",
       "/srv/pics/"},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home + "/B/"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures/"},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", home + "/Pictures/"},
      {"XDG_PICTURES_DIR=\"$HOME/unended\n", home + "/Pictures/"},
  };
  for (const auto& c : cases) {
    // Removing home before each case keeps an earlier case's user-dirs.dirs from being read.
    fs::remove_all(home);
    if (c.user_dirs != nullptr) write_text(home + "/config/user-dirs.dirs", c.user_dirs);
    EXPECT_EQ(pictures_folder(), c.expected) << (c.user_dirs ? c.user_dirs : "(no file)");
  }
}

TEST_F(StartupTest, StartDeletesUpdaterLeftoversAndOnlyKzzSaves) {
  for (const char* name : {"Get_Release.bat", "Update.bat", "Kavrel.zip"}) write_text(folder / name, "x");
  write_text(folder / "Save" / "level_3.kzz", "x");
  write_text(folder / "Save" / "Avatars.kav", "x");
  write_text(folder / "Save" / "notes.kzz.txt", "x");
  fs::create_directories(folder / "Save" / "old.kzz");
  write_text(folder / "Keep.kzz", "x");

  // Only regular files named *.kzz inside Save are deleted. A folder named .kzz, a .kzz.txt name
  // and another extension all survive.
  start_engine();
  for (const char* name : {"Get_Release.bat", "Update.bat", "Kavrel.zip"})
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::exists(folder / "Save" / "level_3.kzz"));
  EXPECT_TRUE(fs::exists(folder / "Save" / "Avatars.kav"));
  EXPECT_TRUE(fs::exists(folder / "Save" / "notes.kzz.txt"));
  EXPECT_TRUE(fs::is_directory(folder / "Save" / "old.kzz"));
  EXPECT_TRUE(fs::exists(folder / "Keep.kzz"));  // only the "Save" folder is cleaned
}

TEST_F(StartupTest, LoadedErrorLogKeepsOldEntriesBelowANewReport) {
  const std::string old_log =
      "\r\n  Release 52     2024-02-01 10:00     Second failure\r\n\r\n  -\r\n\r\n\r\n"
      "\r\n  Release 52     2024-01-01 09:00     First failure\r\n\r\n  -\r\n\r\n\r\n";
  write_text(folder / "Error-log.txt", old_log);
  start_engine();
  // Each entry splits at its CR LF pairs into six lines with the header second, so two entries
  // load as 12 lines and the newer header sits at index 1.
  EXPECT_EQ(error_log.size(), 12u);
  EXPECT_EQ(error_log[1], "  Release 52     2024-02-01 10:00     Second failure");

  engine_state.trace_stack[1] = 0;
  // The new report goes on top, stamped by the fixed clock, and the old text follows unchanged
  // byte for byte.
  report_error(1, "Third failure", false);
  const std::string log = read_text(folder / "Error-log.txt");
  EXPECT_EQ(log.substr(0, log.size() - old_log.size()),
            "\r\n  Release 52     2024-03-01 12:00     Third failure\r\n\r\n  -\r\n\r\n\r\n");
  EXPECT_EQ(log.substr(log.size() - old_log.size()), old_log);
}

TEST_F(StartupTest, ShutdownEmptiesTemporaryAndWritesTheStatistics) {
  start_engine();
  write_text(folder / "Temporary" / "level_1.tmp", "x");
  write_text(folder / "Temporary" / "locked.tmp", "x");
  // The file is read-only for its owner. Removing a file depends on its folder's permissions, so
  // this file must be removed as well.
  fs::permissions(folder / "Temporary" / "locked.tmp", fs::perms::owner_read);
  write_text(folder / "Temporary" / "sub" / "inner.tmp", "x");
  write_text(folder / "Update.bat", "x");

  // Shutdown empties Temporary of its files only, and it also removes the update leftover written
  // after the start.
  shut_down_engine(false);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder / "Temporary"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"sub"});  // sub-folders are not removed
  EXPECT_TRUE(fs::exists(folder / "Temporary" / "sub" / "inner.tmp"));
  EXPECT_FALSE(fs::exists(folder / "Update.bat"));

  const std::string statistics = read_text(folder / "Data" / "Kavrel.kst");
  // The file is a header read from its start, the closing time as a double at offset 8, and 48
  // zero bytes; a block_length of 56 matches the 64 bytes past the first 8.
  ASSERT_EQ(statistics.size(), 64u);
  VersionHeader header;
  // memcpy copies the bytes into properly aligned objects rather than casting the string's buffer.
  std::memcpy(&header, statistics.data(), sizeof header);
  EXPECT_EQ(header.version, 52);
  EXPECT_EQ(header.block_length, 56);
  double closed_at = 0;
  std::memcpy(&closed_at, statistics.data() + 8, sizeof closed_at);
  EXPECT_EQ(closed_at, 45352.5);  // 2024-03-01 12:00 as days since 1899-12-30
  EXPECT_EQ(statistics.substr(16), std::string(48, '\0'));
  EXPECT_FALSE(fs::exists(folder / "Data" / "Settings.txt"));  // the monitor did not change
}

TEST_F(StartupTest, SettingsAreWrittenOnceWhenTheWindowMovedToAnotherMonitor) {
  start_engine();
  // Moving the window to a monitor other than the saved one is what makes shutdown write
  // Settings.txt.
  engine_settings.window_monitor = 1;
  shut_down_engine(false);
  const std::string settings = read_text(folder / "Data" / "Settings.txt");
  // Each setting is its name padded with dots to 25 characters, then a space and its value, one
  // per CR LF line. The monitor setting comes first.
  EXPECT_EQ(settings.substr(0, settings.find("\r\n")), "monitor.................. 1");
  EXPECT_NE(settings.find("\r\ntile_size................ 32\r\n"), std::string::npos);
  // saved_monitor takes the written value, so the next shutdown sees no change.
  EXPECT_EQ(engine_settings.saved_monitor, 1);

  fs::remove(folder / "Data" / "Settings.txt");
  shut_down_engine(false);  // same monitor as the last save: not written again
  EXPECT_FALSE(fs::exists(folder / "Data" / "Settings.txt"));
}

TEST_F(StartupTest, ShutdownTwiceReleasesOnce) {
  start_engine();
  // Each table is given some entries so that the shutdown's emptying of it can be seen.
  level_table.resize_to(3);
  area_templates.resize_to(2);
  furniture_tiles.resize_to(65);
  areas.resize_to(99);
  shut_down_engine(false);
  EXPECT_TRUE(level_table.empty());
  EXPECT_TRUE(area_templates.empty());
  EXPECT_TRUE(furniture_tiles.empty());
  EXPECT_TRUE(areas.empty());
  // A second shutdown and a later release find nothing left to free and must not throw.
  EXPECT_NO_THROW(shut_down_engine(false));
  EXPECT_NO_THROW(release_engine());
}

TEST_F(StartupTest, AFolderWithoutTheDataFileIsNotCleaned) {
  // Without Data/Kavrel.kvd the folder is not recognised, so neither start nor shutdown deletes
  // the files below, even though their names match the ones that are cleaned.
  fs::remove_all(folder / "Data");
  const std::vector<fs::path> strangers = {folder / "Update.bat", folder / "Kavrel.zip", folder / "Save" / "a.kzz",
                                           folder / "Temporary" / "notes.txt"};
  for (const fs::path& name : strangers) write_text(name, "not ours");
  start_engine();
  shut_down_engine(false);
  for (const fs::path& name : strangers) EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(StartupTest, FailedStatisticsWriteIsAWarningAndTheShutdownGoesOn) {
  start_engine();
  fs::remove_all(folder / "Data");
  // A file named Data stands where the folder for the statistics and settings should be.
  write_text(folder / "Data", "a file where the folder should be");
  level_table.resize_to(3);
  engine_settings.window_monitor = 1;
  EXPECT_NO_THROW(shut_down_engine(false));
  EXPECT_TRUE(level_table.empty());  // the release steps ran
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Could not create the folder \"" + folder.string() + "/Data/\": a file of that name is in the way");
  EXPECT_EQ(engine_settings.saved_monitor, 0) << "a failed save is tried again at the next shutdown";
}

// An own file that is not a regular file stops the start with a message
// naming it, before anything opens it (a pipe would hang the start or the
// shutdown); the window and the command line show the message and end.
TEST_F(StartupTest, OwnFilesThatAreNotRegularFilesStopTheStart) {
  const struct {
    const char* name;
    const char* kind;
  } cases[] = {
      {"Error-log.txt", "a named pipe"},
      {"Data/Kavrel.kst", "a symbolic link"},
      {"Data/Settings.txt", "a folder"},
  };
  for (const auto& c : cases) {
    const fs::path own = folder / c.name;
    // Each kind is made at the own file's path: a pipe with mkfifo, a link to the data file, or a
    // folder.
    if (std::string(c.kind) == "a named pipe") ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
    if (std::string(c.kind) == "a symbolic link") fs::create_symlink(folder / "Data" / "Kavrel.kvd", own);
    if (std::string(c.kind) == "a folder") fs::create_directories(own);
    const std::string expected = "\"" + own.string() + "\" is " + c.kind + ", not a regular file; remove it";
    try {
      // start_engine refuses by throwing a StartRefusal whose text names the path and its kind.
      start_engine();
      ADD_FAILURE() << c.name << ": started";
    } catch (const StartRefusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()), expected);
    }
    messages.clear();
    // start_generator returns false instead, after showing the text with the shutdown notice
    // appended, recording it in refusal_reason and setting shutting_down.
    EXPECT_FALSE(start_generator()) << c.name;
    EXPECT_EQ(messages, std::vector<std::string>{expected + "\r\n\r\nShutting down."});
    EXPECT_EQ(refusal_reason, expected);
    EXPECT_TRUE(shutting_down);
    // Reset so that the next case starts from a running state.
    shutting_down = false;
    // fs::remove deletes the pipe, the link itself or the empty folder, which frees the path for
    // the next case.
    fs::remove(own);
  }
  // Only the link was removed, not its target, so the data file keeps its text.
  EXPECT_EQ(read_text(folder / "Data" / "Kavrel.kvd"), "a program folder holds its data file");
}

// A log larger than the limit (an older release kept it whole) loads its
// newest entries, up to the last whole entry within the limit.
TEST_F(StartupTest, AnOversizedErrorLogLoadsItsNewestEntries) {
  std::string log;
  // Entries of a little over 3000 bytes are added until the text passes largest_error_log, so the
  // file exceeds the limit by less than one entry.
  for (int entry = 0; log.size() <= largest_error_log; ++entry)
    log += "\r\n  Release 52     2020-01-01 10:00     entry " + std::to_string(entry) + "\r\n\r\n  " +
           std::string(3000, 'x') + "\r\n\r\n\r\n";
  write_text(folder / "Error-log.txt", log);
  start_engine();
  ASSERT_GE(error_log.size(), 6u);
  // New entries are written on top, so entry 0, first in the file, is the newest and must be kept.
  EXPECT_EQ(error_log[1], "  Release 52     2020-01-01 10:00     entry 0");
  EXPECT_LE(error_log_text_size(error_log, error_log.size()), largest_error_log);
  // The kept text is cut no more than 4000 bytes short of the limit, which is about one entry of
  // this size.
  EXPECT_GT(error_log_text_size(error_log, error_log.size()), largest_error_log - 4000);
  EXPECT_EQ(error_log.size() % 6, 0u) << "whole entries only";
  // Each entry ends in an empty line, so a cut between whole entries leaves an empty last line.
  EXPECT_EQ(error_log.back(), "");
}

// The per-user folder lies under the home folder, also when HOME is unset
// or empty (the account's home folder then).
TEST_F(StartupTest, ThePerUserFolderFindsTheHomeFolderWithoutHome) {
  const char* saved_home = std::getenv("HOME");
  const std::string home = saved_home != nullptr ? saved_home : "";
  const char* saved_data_home = std::getenv("XDG_DATA_HOME");
  const std::string data_home = saved_data_home != nullptr ? saved_data_home : "";
  // XDG_DATA_HOME is unset so that the folder is derived from the home folder alone.
  unsetenv("XDG_DATA_HOME");
  // The account's home folder from the password database is the expected fallback.
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string account_home = account->pw_dir;
  const struct {
    const char* home;  // nullptr: unset
    std::string folder;
  } cases[] = {
      {"/home/someone", "/home/someone/.local/share/dungeon-generator/"},
      {"", account_home + "/.local/share/dungeon-generator/"},
      {nullptr, account_home + "/.local/share/dungeon-generator/"},
  };
  for (const auto& c : cases) {
    if (c.home != nullptr)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(per_user_folder(), c.folder) << (c.home ? c.home : "unset");
  }
  // Each variable gets its saved value back if it had one.
  if (saved_home != nullptr) setenv("HOME", home.c_str(), 1);
  if (saved_data_home != nullptr) setenv("XDG_DATA_HOME", data_home.c_str(), 1);
}

TEST_F(StartupTest, TerminatingShutdownEndsTheProcess) {
  start_engine();
  // EXPECT_EXIT runs the shutdown in a child process, which must end with exit code 0.
  EXPECT_EXIT(shut_down_engine(true), ::testing::ExitedWithCode(0), "");
}

// The window's start-up sequence on the data files the build produces.
TEST_F(StartupTest, TheBuiltDataFilesLoadAsTheWindowLoadsThem) {
  // TEST_PROGRAM_FOLDER comes from the build and points at the real data files.
  setenv("DUNGEON_PROGRAM_FOLDER", TEST_PROGRAM_FOLDER, 1);
  release_engine();
  start_engine();
  create_graphics();
  data_name = "Kavrel";
  // On failure, the first collected message tells why.
  ASSERT_TRUE(load_game_data()) << (messages.empty() ? "" : messages[0]);
  ASSERT_TRUE(load_tile_catalogue()) << (messages.empty() ? "" : messages[0]);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(shutting_down);

  // The real data defines 12 levels, each with a map size from 1 to 128.
  ASSERT_EQ(level_table.highest(), 12);
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    EXPECT_GE(level_table[level].level_map_size, 1);
    EXPECT_LE(level_table[level].level_map_size, 128);
  }
  for (int level : {3, 4, 6, 8}) EXPECT_EQ(level_table[level].level_map_size, 128) << level;

  // Templates with any cg_all tag count as caps, names starting with sp_ count as specials, and
  // the rest count as vaults.
  int specials = 0, vaults = 0, caps = 0;
  for (int t = 1; t <= template_count(); ++t) {
    const AreaTemplate& area_template = area_templates[t];
    if (area_template.tags[tag::cg_all] != 0)
      ++caps;
    else if (area_template.name.str().starts_with("sp_"))
      ++specials;
    else
      ++vaults;
  }
  EXPECT_GE(specials, 12);
  EXPECT_GE(vaults, 8);
  EXPECT_GE(caps, 4);
  EXPECT_GE(furniture_variant_count(12), 2);  // chests come in several variants
  EXPECT_GE(portals.highest(), 1);
  EXPECT_FALSE(text_tags.empty());

  // The shell's first generation step on a generated level.
  current_level = level_table[4];
  map_size = 1;
  // prepare_generation takes the map size from the current level, so the size 1 set just before
  // becomes 128, and it sets the destination to that level's index.
  EXPECT_TRUE(prepare_generation());
  EXPECT_EQ(map_size, 128);
  EXPECT_EQ(engine_state.destination_level, level_table[4].level_index);
}
