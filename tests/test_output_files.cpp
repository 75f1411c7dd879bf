// The PNG, JSON and text files dungeon-cli writes for a few fixed levels and
// seeds must keep the digests stored in tests/golden/output_files.txt: of
// the PNG's decoded pixels (the compressed bytes may change with the
// compressor), of the JSON and of the text. Any change of a generated map,
// of its picture (grain included) or of a writer shows here; refresh the
// file only when that change is intended, and say why in the commit message.
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>

#include "cli_run.h"
#include "text_digest.h"

namespace {

const std::string golden_path = TEST_SOURCE_DIR "/golden/output_files.txt";

// The PNG file's pixels, 8-bit RGB rows from the top; "" when it is no PNG.
std::string decoded_pixels(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return "";
  image.format = PNG_FORMAT_RGB;
  std::string rows(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) return "";
  return rows;
}

// One generated map per line: its options, then the files it writes.
const struct {
  const char* options;
} runs[] = {
    {"--level 3 --seed 5"},
    {"--level 4 --seed 77"},
    {"--level 6 --seed 1234"},
    {"--level 8 --seed 99999"},
    {"--level 6 --seed 31 --size 640 --grain --block-walls --style 2"},
};

TEST(OutputFiles, FixedSeedsWriteTheStoredFiles) {
  CliScratch scratch("output_files");
  if (!scratch.ready()) GTEST_SKIP() << "the game data files are not built";
  std::ostringstream made;
  for (const auto& r : runs) {
    const std::string png = scratch.path("map.png"), json = scratch.path("map.json"), ascii = scratch.path("map.txt");
    const CliRun run = scratch.run(std::string("generate ") + r.options + " --png '" + png + "' --json '" + json +
                                   "' --ascii '" + ascii + "'");
    ASSERT_EQ(run.exit_code, 0) << r.options << "\n" << run.err;
    made << r.options << " pixels " << digest_of(decoded_pixels(read_text_file(png))) << " json " << digest_of(read_text_file(json))
         << " ascii " << digest_of(read_text_file(ascii)) << "\n";
  }
  const std::string stored = read_text_file(golden_path);
  EXPECT_EQ(made.str(), stored) << "The written files differ from " << golden_path
                                << ". If the change is intended, store these lines there:\n"
                                << made.str();
}

}  // namespace
