// Writing files: through devices, pipes and symlinks without replacing them,
// never touching a file of the user's beside the target, and claiming a new
// name atomically when several programs write into one folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "Files.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  std::thread reader([&] { received = read_all(path("pipe")); });
  write_whole_file(path("pipe"), "down the pipe");
  reader.join();
  EXPECT_EQ(received, "down the pipe");
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(names(), (std::set<std::string>{"link.txt", "pipe", "target.txt"}));
}

TEST_F(FilesTest, FailuresNameTheFileAndLeaveNothing) {
  fs::create_directories(path("a_folder"));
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

TEST_F(FilesTest, ANewNameIsClaimedOnce) {
  EXPECT_TRUE(write_new_file(path("m.png"), "first"));
  EXPECT_FALSE(write_new_file(path("m.png"), "second"));
  EXPECT_EQ(read_all(path("m.png")), "first");
  EXPECT_THROW(write_new_file(path("missing/m.png"), "x"), FileWriteError);
  EXPECT_EQ(names(), std::set<std::string>{"m.png"});
}

// Several processes claim the names 1, 2, 3, ... as the map export does;
// every claim must end in a file of its own.
TEST_F(FilesTest, ParallelClaimsNeverShareAName) {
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
  EXPECT_EQ(contents.size(), size_t{writers * files_each}) << "no claim overwrote another";
}

}  // namespace
