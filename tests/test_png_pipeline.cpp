// The overlapped PNG writer of mass runs and dungeon-cli's --jobs: files
// come out named in hand-over order with the bytes a direct write gives, a
// failed write ends the run with its message, and N jobs write the maps
// that separate runs with seeds seed + i would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Files.h"
#include "GAME_Global.h"
#include "Png_Pipeline.h"
#include "Png_Writer.h"
#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

// A small picture whose pixels depend on shade.
void paint(Picture& picture, int shade) {
  picture.set_size(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      picture.set_pixel(x, y, Color{static_cast<uint8_t>(shade + x), static_cast<uint8_t>(y), 7});
}

TEST(PngPipeline, FilesComeOutInHandOverOrderWithTheDirectBytes) {
  CliScratch scratch("png_pipeline_order");
  const std::string folder = scratch.path("maps") + "/";
  ASSERT_TRUE(ensure_folder(folder));
  const LocalDateTime when{2026, 1, 2, 3, 4, 5, 0};
  std::vector<std::string> written, expected;
  {
    PngPipeline pipeline;
    Picture picture;
    for (int shade = 0; shade < 5; ++shade) {
      paint(picture, shade * 20);
      expected.push_back(std::string(png_bytes(picture).view()));
      pipeline.write_into(folder, picture, when, [&written](const std::string& path) { written.push_back(path); });
      paint(picture, 255);  // the pipeline holds its own copy
    }
    pipeline.finish();
  }
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const std::string suffix = i == 0 ? ".png" : "_" + std::to_string(i + 1) + ".png";
    EXPECT_TRUE(written[i].ends_with("Map_2026-01-02_03-04-05" + suffix)) << written[i];
    EXPECT_EQ(read_text_file(written[i]), expected[i]) << written[i];
  }
}

TEST(PngPipeline, AFailedWriteEndsTheRunWithItsMessage) {
  CliScratch scratch("png_pipeline_failure");
  Picture picture;
  paint(picture, 0);
  PngPipeline pipeline;
  const std::string missing = scratch.path("no_such_folder") + "/";
  bool thrown = false;
  try {
    for (int i = 0; i < 10; ++i) pipeline.write_into(missing, picture, LocalDateTime{2026, 1, 2, 3, 4, 5, 0}, nullptr);
    pipeline.finish();
  } catch (const FileWriteError& error) {
    thrown = true;
    EXPECT_NE(std::string(error.what()).find("no_such_folder"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(thrown);
  EXPECT_NO_THROW(pipeline.finish()) << "the failure is reported once";
}

// The PNG files of a folder, by content (names carry the time).
std::multiset<std::string> pictures_in(const fs::path& folder) {
  std::multiset<std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) contents.insert(read_text_file(entry.path()));
  return contents;
}

TEST(CliJobs, JobsWriteTheMapsOfSeparateRunsWithSeedPlusI) {
  CliScratch scratch("cli_jobs");
  if (!scratch.ready()) GTEST_SKIP() << "no game data built";
  const std::string common = " --level 3 --size 128 --folder '";
  const CliRun jobs = scratch.run("generate --seed 40 --count 3 --jobs 2" + common + scratch.path("jobs") + "'");
  ASSERT_EQ(jobs.exit_code, 0) << jobs.err;
  EXPECT_NE(jobs.out.find("seed 40"), std::string::npos) << jobs.out;
  EXPECT_NE(jobs.out.find("seed 41"), std::string::npos) << jobs.out;
  for (const char* run : {"generate --seed 40 --count 2", "generate --seed 41 --count 1"})
    ASSERT_EQ(scratch.run(run + common + scratch.path("separate") + "'").exit_code, 0) << run;
  const auto made = pictures_in(scratch.path("jobs"));
  EXPECT_EQ(made.size(), 3u);
  EXPECT_TRUE(made == pictures_in(scratch.path("separate")));

  const CliRun refused = scratch.run("generate --jobs 2 --png x.png");
  EXPECT_EQ(refused.exit_code, 2);
  expect_one_line_reason(refused, "--jobs");
}

}  // namespace
