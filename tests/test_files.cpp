// Writing files: through devices, pipes and symlinks without replacing them,
// never touching a file of the user's beside the target, claiming a new
// name atomically when several programs write into one folder, the
// program's own files and folder, and what a signal leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "Files.h"
#include "Interrupts.h"
#include "Own_Files.h"

namespace fs = std::filesystem;

namespace {

// Reads the file's bytes unchanged. A file that cannot be opened yields an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs check in a child process as a user other than root (root may write
// any file), returning its exit status: 0 when check held.
int in_child_without_root(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is dropped before the user, because a process that has already given up root may
    // not change its group. Failing either change exits with 3.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::_exit(check() ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  // A check that ends by a signal reports 100 plus the signal number, which can never be mistaken
  // for the 0 of a check that held.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id, so test processes running at the same time do not share
    // it. Anything left from an earlier run is removed first.
    folder = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  // The names in the folder, so a leftover temporary shows.
  std::set<std::string> names() const {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder)) result.insert(entry.path().filename().string());
    return result;
  }
  fs::path folder;
};

// The old file has 5000 bytes and the new one 3, so any leftover tail of old content would show.
// map.txt.tmp stands where a temporary might be named, and it must come through untouched. The
// rights are 0640 and must survive the replacement.
TEST_F(FilesTest, RegularFilesAreReplacedWholeAndKeepTheirRights) {
  { std::ofstream(path("map.txt")) << std::string(5000, 'x'); }
  fs::permissions(path("map.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  { std::ofstream(path("map.txt.tmp")) << "the user's own file"; }
  write_whole_file(path("map.txt"), "new");
  write_whole_file(path("fresh.txt"), "made");
  EXPECT_EQ(read_all(path("map.txt")), "new");
  EXPECT_EQ(read_all(path("fresh.txt")), "made");
  EXPECT_EQ(read_all(path("map.txt.tmp")), "the user's own file");
  EXPECT_EQ(fs::status(path("map.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), (std::set<std::string>{"fresh.txt", "map.txt", "map.txt.tmp"}));
}

// Each target must still be of its kind afterwards: /dev/null a device, the link a link, and the
// pipe a pipe. The link's target must get the bytes.
TEST_F(FilesTest, WritesThroughWhatIsNotARegularFile) {
  write_whole_file("/dev/null", "discarded");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  { std::ofstream(path("target.txt")) << "old"; }
  fs::create_symlink(path("target.txt"), path("link.txt"));
  write_whole_file(path("link.txt"), "through the link");
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read_all(path("target.txt")), "through the link");

  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::string received;
  // A reader is needed, since opening a named pipe for writing waits until someone opens it for
  // reading.
  std::thread reader([&] { received = read_all(path("pipe")); });
  write_whole_file(path("pipe"), "down the pipe");
  reader.join();
  EXPECT_EQ(received, "down the pipe");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(names(), (std::set<std::string>{"link.txt", "pipe", "target.txt"}));
}

// Standard output reached through /dev/stdout is written in place, also
// when it is a pipe (whose link target "pipe:[...]" names no file).
TEST_F(FilesTest, DevStdoutIsWrittenWhenItIsAPipe) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  // In the child, standard output becomes the pipe's write end. Any exception shows as exit status
  // 1.
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::close(pipe_ends[0]);
    try {
      write_whole_file("/dev/stdout", "through the pipe");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string received;
  char buffer[64];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, size_t(got));
  ::close(pipe_ends[0]);
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, "through the pipe");
}

TEST_F(FilesTest, AWriteProtectedFileIsRefusedAsTheShellRefusesIt) {
  // The folder is opened to everyone, so the refusal has to come from the file's read-only mode,
  // as a shell refuses "> kept.png", and not from the folder.
  fs::permissions(folder, fs::perms::all);
  { std::ofstream(path("kept.png")) << "the user's"; }
  fs::permissions(path("kept.png"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string target = path("kept.png");
  // The check runs as a user other than root and passes only with the exact message. The file must
  // keep its content afterwards.
  EXPECT_EQ(in_child_without_root([&] {
              try {
                write_whole_file(target, "new");
              } catch (const FileWriteError& error) {
                return std::string(error.what()) == "Could not write \"" + target + "\": Permission denied";
              }
              return false;
            }),
            0);
  EXPECT_EQ(read_all(target), "the user's");
}

TEST_F(FilesTest, FailuresNameTheFileAndLeaveNothing) {
  fs::create_directories(path("a_folder"));
  // The three targets are a path in a missing folder, a folder, and an empty path. rfind(…, 0) ==
  // 0 tests that the message starts with the quoted target.
  for (const std::string& target : {path("missing/m.txt"), path("a_folder"), std::string()}) {
    try {
      write_whole_file(target, "x");
      ADD_FAILURE() << target << ": no error";
    } catch (const FileWriteError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Could not write \"" + target + "\": ", 0), 0u) << error.what();
    }
  }
  EXPECT_EQ(names(), std::set<std::string>{"a_folder"});
}

// A second claim of the same name returns false and keeps the first bytes. A missing folder throws
// instead of returning false.
TEST_F(FilesTest, ANewNameIsClaimedOnce) {
  EXPECT_TRUE(write_new_file(path("m.png"), "first"));
  EXPECT_FALSE(write_new_file(path("m.png"), "second"));
  EXPECT_EQ(read_all(path("m.png")), "first");
  EXPECT_THROW(write_new_file(path("missing/m.png"), "x"), FileWriteError);
  EXPECT_EQ(names(), std::set<std::string>{"m.png"});
}

// The bytes go to disk once: every name tried is offered the same temporary.
TEST_F(FilesTest, ClaimingAFreeNameWritesTheBytesOnce) {
  for (const char* taken : {"m_1", "m_2", "m_3"}) std::ofstream(path(taken)) << "taken";
  std::set<std::string> temporaries_seen;
  // The callback is asked for names with counters 1, 2, 3 and 4. It sees the dot-named temporary
  // on every call, and m_4 is the first free name.
  const std::string written = write_under_new_name("picture", [&](int counter) {
    for (const std::string& name : names())
      if (name.starts_with(".")) temporaries_seen.insert(name);
    return path("m_" + std::to_string(counter));
  });
  EXPECT_EQ(written, path("m_4"));
  EXPECT_EQ(read_all(path("m_4")), "picture");
  EXPECT_EQ(temporaries_seen.size(), 1u) << "one temporary for all the names tried";
  EXPECT_EQ(names(), (std::set<std::string>{"m_1", "m_2", "m_3", "m_4"}));
}

// A signal that ends the process while a file is being written leaves no
// temporary behind; the signal still ends the process.
TEST_F(FilesTest, ASignalDuringAWriteRemovesTheTemporary) {
  // Each signal is raised from inside the naming callback, while the temporary exists. _exit(0)
  // runs only if the signal did not end the child.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    if (child == 0) {
      install_interrupt_handlers();
      write_under_new_name("half", [&](int) {
        ::raise(signal_number);
        return path("never");
      });
      ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    // The child must die by the very signal raised, and the folder must be empty afterwards.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number);
    EXPECT_TRUE(names().empty()) << strsignal(signal_number);
  }
}

TEST_F(FilesTest, StaleTemporariesOfOursAreSweptAndNothingElse) {
  const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const struct {
    const char* name;
    bool old, swept;
  } cases[] = {
      {".Map_2024-01-01_10-00-00.png.Ab3xYz", true, true},
      {".Map_2024-01-01_10-00-00.json.q1W2e3", true, true},
      {".Map_2024-01-01_10-00-00.png.Kx81aB", false, false},  // a write under way
      {".Map_2024-01-01_10-00-00.png.Ab3xY", true, false},
      {".Map_x.png.Ab3-yZ", true, false},
      {".notes.txt.Ab3xYz", true, false},
      {"Map_2024-01-01_10-00-00.png", true, false},
  };
  for (const auto& c : cases) {
    std::ofstream(path(c.name)) << "x";
    if (c.old) fs::last_write_time(path(c.name), two_hours_ago);
  }
  fs::create_directories(path(".Map_folder.png.AAAAAA"));
  fs::last_write_time(path(".Map_folder.png.AAAAAA"), two_hours_ago);
  // Files named dot, "Map_", a name, an extension and a six-character suffix are swept when older
  // than 3600 s; the old ones here are two hours old. Kept are a young file, and files whose
  // suffix has five characters or a '-', whose prefix differs, or that lack the leading dot. A
  // folder of a matching name is kept as well.
  sweep_stale_temporaries(folder.string(), "Map_", 3600);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(path(c.name)), !c.swept) << c.name;
  EXPECT_TRUE(fs::is_directory(path(".Map_folder.png.AAAAAA")));
}

// The program's own files are replaced whole or refused, never written
// through a link, a pipe or a device, and never opened when they are not
// regular files (a pipe would block).
TEST_F(FilesTest, OwnFilesAreNeverWrittenThroughWhatIsNotARegularFile) {
  { std::ofstream(path("elsewhere.txt")) << "not ours"; }
  fs::create_symlink(path("elsewhere.txt"), path("link.txt"));
  ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
  fs::create_directories(path("folder.txt"));
  const struct {
    const char* name;
    const char* kind;  // "" for a file that is written
  } cases[] = {
      {"link.txt", "a symbolic link"}, {"pipe.txt", "a named pipe"}, {"folder.txt", "a folder"},
      {"fresh.txt", ""},
  };
  for (const auto& c : cases) {
    const std::string target = path(c.name);
    // own_file_problem returns an empty string when the target may be written, and a message
    // naming its kind otherwise.
    const std::string problem = own_file_problem(target);
    if (c.kind[0] == '\0') {
      EXPECT_EQ(problem, "") << c.name;
      write_own_file(target, "log");
      EXPECT_EQ(read_all(target), "log");
      continue;
    }
    EXPECT_EQ(problem, "\"" + target + "\" is " + c.kind + ", not a regular file; remove it");
    try {
      write_own_file(target, "log");
      ADD_FAILURE() << c.name << ": written";
    } catch (const FileWriteError& error) {
      EXPECT_EQ(std::string(error.what()), "Could not write \"" + target + "\": it is " + c.kind + ", not a regular file");
    }
  }
  // The link's target must keep its content, and the pipe must remain a pipe.
  EXPECT_EQ(read_all(path("elsewhere.txt")), "not ours");
  EXPECT_TRUE(fs::is_fifo(path("pipe.txt")));
  EXPECT_EQ(names(), (std::set<std::string>{"elsewhere.txt", "folder.txt", "fresh.txt", "link.txt", "pipe.txt"}));
}

TEST_F(FilesTest, ThePrivateFolderIsTheUsersAlone) {
  const std::string made = path("share/deeper/Dungeon_Generator/");
  // Every folder the call creates is made owner-only: the last one and "share" above it. A second
  // call on the same folder still returns an empty string.
  EXPECT_EQ(make_private_folder(made), "");
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(path("share")).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(make_private_folder(made), "") << "made once, fit ever after";

  fs::create_directories(path("open"));
  fs::permissions(path("open"), fs::perms::all);
  // The folder is open to all (0777) and is refused with a message rather than changed.
  EXPECT_EQ(make_private_folder(path("open")),
            "The folder \"" + path("open") + "\" can be written by other users; make it yours alone (chmod go-w)");
  { std::ofstream(path("a_file")) << "x"; }
  EXPECT_EQ(make_private_folder(path("a_file/sub")),
            "Could not create the folder \"" + path("a_file/sub") + "\": Not a directory");
  EXPECT_EQ(make_private_folder(path("a_file")),
            "Could not create the folder \"" + path("a_file") + "\": a file of that name is in the way");
  // Only root can give a folder to another user, so this case runs only as root.
  if (::geteuid() == 0) {
    fs::create_directories(path("theirs"));
    ASSERT_EQ(::chown(path("theirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(make_private_folder(path("theirs")).rfind("The folder \"" + path("theirs") + "\" belongs to another user", 0),
              0u);
  }
}

// Several processes claim the names 1, 2, 3, ... as the map export does;
// every claim must end in a file of its own.
TEST_F(FilesTest, ParallelClaimsNeverShareAName) {
  // 4 writers × 40 files = 160 claims. Each writer counts from 1 on its own, skipping names taken
  // by others, so all four race for the same names.
  constexpr int writers = 4, files_each = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int counter = 1;
      for (int n = 0; n < files_each; ++n)
        while (!write_new_file(path(std::to_string(counter++)), std::to_string(w) + ":" + std::to_string(n))) {
        }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> contents;
  for (const std::string& name : names()) contents.insert(read_all(path(name)));
  EXPECT_EQ(names().size(), size_t{writers * files_each});
  // Each content "w:n" is unique, so 160 different contents in 160 files shows that no claim
  // replaced another.
  EXPECT_EQ(contents.size(), size_t{writers * files_each}) << "no claim overwrote another";
}

}  // namespace
