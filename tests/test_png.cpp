// PNG files: the written file reads back as the picture, failed writes leave
// nothing behind, and exports are named by the date and time.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Cell_Raster.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "Map_Export.h"
#include "Map_View.h"
#include "Picture.h"
#include "Png_Writer.h"
#include "map_text.h"

namespace fs = std::filesystem;

namespace {

// What read_png gives back; ok stays false when the file cannot be opened or libpng reports an
// error, and the other fields are then not to be trusted.
struct PngFile {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0, interlace = 0;
  std::vector<uint8_t> rows;  // three bytes per pixel, a palette's colours looked up
};

// Reads a PNG file with libpng's row API. A palette file is expanded to RGB, so rows holds three
// bytes per pixel and compares directly with Picture::bytes(). The header fields keep the values
// stored in the file, taken before that expansion.
PngFile read_png(const std::string& path) {
  PngFile result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng jumps back here on a read error; the structs are freed,
  // the file is closed and ok is false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    result.ok = false;
    return result;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &result.width, &result.height, &result.bit_depth, &result.color_type,
               &result.interlace, nullptr, nullptr);
  // The colour type was read from IHDR before this call, so a test can still see that the file was
  // written with a palette. The rows are expanded to 8-bit RGB.
  if (result.color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // This must come after the transform, so that png_get_rowbytes counts expanded bytes: 37 pixels
  // give 111 bytes, not 37.
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  result.rows.resize(row_bytes * result.height);
  // The rows are read one at a time from the top; this matches the non-interlaced files the tests
  // expect.
  for (png_uint_32 y = 0; y < result.height; ++y) png_read_row(png, result.rows.data() + y * row_bytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  result.ok = true;
  return result;
}

// Each test gets a folder of its own under the temp directory; it is emptied before the test and
// removed after it.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("png_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    // Clears any clock a test installed with set_local_clock, so a fixed time does not carry over
    // to other tests.
    set_local_clock(nullptr);
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  fs::path folder;
};

TEST_F(PngTest, WrittenFileReadsBackByteForByte) {
  Picture picture(37, 5);  // an odd width: rows without padding; 185 colours at most
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x)
      picture.set_pixel(x, y, Color{uint8_t(x * 7), uint8_t(y * 50), uint8_t((x * y) % 256)});
  write_png(picture, path("p.png"));
  const PngFile file = read_png(path("p.png"));
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.width, 37u);
  EXPECT_EQ(file.height, 5u);
  EXPECT_EQ(file.bit_depth, 8);
  // 37 × 5 pixels hold at most 185 distinct colours, which is within 256, so the writer stores a
  // palette.
  EXPECT_EQ(file.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(file.interlace, PNG_INTERLACE_NONE);
  EXPECT_EQ(file.rows, picture.bytes());
  // A successful write leaves no p.png.tmp beside the target.
  EXPECT_FALSE(fs::exists(path("p.png.tmp")));
}

TEST_F(PngTest, FailedWritesNameTheFileAndLeaveNothing) {
  Picture picture(4, 4);
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"missing folder", path("missing/p.png")},
      {"a folder in the way", path("taken")},
  };
  // A folder that has contents stands where the file should go; the write must fail and leave it
  // untouched, as checked after the loop.
  fs::create_directories(path("taken/inside"));
  for (const auto& c : cases) {
    try {
      write_png(picture, c.target);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FileWriteError& error) {
      EXPECT_NE(std::string(error.what()).find("Could not write \"" + c.target + "\": "), std::string::npos)
          << error.what();
    }
    EXPECT_FALSE(fs::exists(c.target + ".tmp")) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(path("taken/inside")));

  // A default Picture has no pixels; writing it throws, and no file appears.
  Picture empty;
  EXPECT_THROW(write_png(empty, path("empty.png")), FileWriteError);
  EXPECT_FALSE(fs::exists(path("empty.png")));
}

TEST_F(PngTest, OverwritesAnExistingFileWhole) {
  { std::ofstream(path("p.png")) << std::string(100000, 'x'); }
  Picture picture(2, 2);
  picture.fill(Color{1, 2, 3});
  write_png(picture, path("p.png"));
  EXPECT_EQ(read_png(path("p.png")).rows, picture.bytes());
}

// Counter 1 gives the bare time name, and 2 and 3 add _2 and _3. Each field is zero-padded (5
// becomes 05), and the 250 milliseconds do not appear in the name.
TEST_F(PngTest, ExportNamesCountUpFromTwo) {
  const LocalDateTime when{2021, 5, 21, 9, 5, 7, 250};
  const std::string base = folder.string() + "/";
  const char* expected[] = {"Map_2021-05-21_09-05-07.png", "Map_2021-05-21_09-05-07_2.png",
                            "Map_2021-05-21_09-05-07_3.png"};
  for (int counter = 1; counter <= 3; ++counter)
    EXPECT_EQ(export_file_candidate(base, when, counter), base + expected[counter - 1]);
}

TEST_F(PngTest, ExportWritesTheMapPictureUnderTheTimeName) {
  // A fixed clock makes the expected file names known in advance.
  set_local_clock([] { return LocalDateTime{2024, 12, 1, 23, 59, 58, 0}; });
  const std::string maps = (folder / "maps").string() + "/";

  // With map_size 0 there is no map: export returns "" and does not create the folder.
  map_size = 0;
  EXPECT_EQ(export_map_into(maps, 640), "");
  EXPECT_FALSE(fs::exists(maps)) << "no map: no folder either";

  // The map, its options and its raster are set up before exporting, because the export draws from
  // that state.
  reset_test_map(4);
  paint_map_text(1, 1, "####\n#..#\n#..#\n####", {1, 65, 2, 1});
  map_options = MapOptions{};
  step_mode_active = false;
  draw_cell_raster();
  const std::string first = export_map_into(maps, 64);
  // Both exports fall in the same clock second, so the second one gets the _2 name.
  const std::string second = export_map_into(maps, 64);
  EXPECT_EQ(first, maps + "Map_2024-12-01_23-59-58.png");
  EXPECT_EQ(second, maps + "Map_2024-12-01_23-59-58_2.png");
  const PngFile file = read_png(first);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.width, 64u);
  // export_picture holds the picture the export wrote, so the file's rows must equal its bytes.
  EXPECT_EQ(file.rows, export_picture.bytes());
  EXPECT_EQ(read_png(second).rows, file.rows) << "no grain: the same picture twice";
}

}  // namespace

namespace {

// The rows of a PNG file in memory as 8-bit RGB; empty when they are no PNG.
std::vector<uint8_t> decode_png_rows(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Set after begin_read, this makes finish_read deliver 8-bit RGB whatever the file stores:
  // palette, low bit depth or RGB.
  image.format = PNG_FORMAT_RGB;
  // With a row stride of 0 the rows are packed, so the buffer is width × height × 3 bytes.
  std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) return {};
  return rows;
}

}  // namespace

// Whatever the rows look like, the file decodes to the picture's pixels, and
// the picture, whose rows are filtered in place meanwhile, is put back as it
// was. (bench/ compares sizes and times with zlib's default level on maps.)
TEST(PngFilters, FilesDecodeToThePicturesPixelsForEveryKindOfRow) {
  struct Case {
    const char* name;
    int width, height;
    // Gives a case's colour at (x, y); noise is the generator value for that pixel.
    Color (*pixel)(int x, int y, uint32_t noise);
  };
  // Image data counts one filter byte per row: 21 × 3 + 1 = 64 bytes × 256 rows = 16384, and 188 ×
  // 3 + 1 = 565 × 29 = 16385.
  const Case cases[] = {
      {"flat", 40, 30, [](int, int, uint32_t) { return Color{90, 60, 30}; }},
      {"black with one dot", 33, 17, [](int x, int y, uint32_t) { return x == 5 && y == 9 ? Color{255, 1, 128} : Color{0, 0, 0}; }},
      {"horizontal ramp", 300, 20, [](int x, int, uint32_t) { return Color{uint8_t(x), uint8_t(2 * x), uint8_t(255 - x)}; }},
      {"vertical ramp", 20, 300, [](int, int y, uint32_t) { return Color{uint8_t(y), uint8_t(y / 2), 7}; }},
      {"diagonal", 97, 61, [](int x, int y, uint32_t) { return Color{uint8_t(x + y), uint8_t(x * y), uint8_t(x ^ y)}; }},
      {"noise", 301, 45, [](int, int, uint32_t n) { return Color{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)}; }},
      {"grainy cells", 128, 128, [](int x, int y, uint32_t n) {
         // A 7-pixel checkerboard of 200 and 40 with a little noise added to red and green.
         const uint8_t base = ((x / 7 + y / 7) % 2) ? 200 : 40;
         return Color{uint8_t(base + n % 5), uint8_t(base + n % 3), base};
       }},
      {"two pixels wide", 2, 50, [](int x, int y, uint32_t n) { return Color{uint8_t(x * 100 + y), uint8_t(n), 0}; }},
      {"one pixel wide", 1, 40, [](int, int y, uint32_t) { return Color{uint8_t(y * 5), 0, 0}; }},
      {"one pixel high", 40, 1, [](int x, int, uint32_t) { return Color{0, uint8_t(x * 5), 0}; }},
      {"16384 bytes of image data", 21, 256, [](int x, int y, uint32_t n) { return Color{uint8_t(x * y), uint8_t(n), 9}; }},
      {"16385 bytes of image data", 188, 29, [](int x, int y, uint32_t n) { return Color{uint8_t(x * y), uint8_t(n), 9}; }},
      {"map-sized blocks and lines", 896, 640, [](int x, int y, uint32_t) {
         // Dark lines every 7 pixels, with blocks in two colours between them.
         return x % 7 == 0 || y % 7 == 0 ? Color{20, 20, 20} : ((x / 7 + y / 14) % 3 ? Color{200, 190, 170} : Color{60, 60, 80});
       }},
  };
  for (const Case& c : cases) {
    Picture picture(c.width, c.height);
    // Every case starts from the same seed, so each run builds the same pictures.
    uint32_t noise = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        noise = noise * 1103515245u + 12345u;
        // The shift drops the generator's low bits, which repeat with short periods.
        picture.set_pixel(x, y, c.pixel(x, y, noise >> 7));
      }
    // A copy taken before writing; png_bytes filters the rows in place and must restore them.
    const std::vector<uint8_t> pixels = picture.bytes();
    const std::string ours(png_bytes(picture).view());
    EXPECT_EQ(picture.bytes(), pixels) << c.name << ": the picture was not put back";
    EXPECT_EQ(decode_png_rows(ours), pixels) << c.name;
  }
  // A picture written for the last time is released instead.
  Picture picture(30, 20);
  picture.fill(Color{1, 2, 3});
  const std::vector<uint8_t> pixels = picture.bytes();
  EXPECT_EQ(decode_png_rows(std::string(png_bytes_releasing(picture).view())), pixels);
  // The releasing writer leaves the picture with width 0 and no bytes.
  EXPECT_EQ(picture.width(), 0);
  EXPECT_TRUE(picture.bytes().empty());
}

namespace {

// The data of the first chunk of the given type in a PNG file's bytes; empty
// when there is none.
std::string chunk_data(const std::string& png, const char* type) {
  // The walk starts after the 8-byte signature. Each chunk takes 12 + length bytes: 4 for the
  // length, 4 for the type, then the data and a 4-byte CRC. The walk stops when fewer than 12
  // bytes are left.
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[at + i])); };
    // The chunk length is stored big-endian in the first four bytes.
    const size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (png.compare(at + 4, 4, type) == 0) return png.substr(at + 8, length);
    at += 12 + length;
  }
  return {};
}

}  // namespace

// Pictures of at most 256 colours are written with a palette of their
// colours in the order they first appear (so one picture always gives the
// same file), packed to 1, 2 or 4 bits per pixel when the colours fit; a
// 257th colour anywhere, even in the last pixel, gives an RGB file. Either
// way the file decodes to the pixels and the picture is put back.
TEST(PngPalettes, AtMost256ColoursAreIndexedInOrderOfAppearance) {
  // Generated colours are {k, 255 − k, 7k}; a green of 1 needs k = 254, which makes red 254, so
  // {1, 1, 1} is never generated. Where it appears it is therefore a 257th colour when 256 are
  // used.
  const Color new_colour{1, 1, 1};
  const struct {
    const char* name;
    int width, colours;  // colour k = (row pair * width + x) % colours: each row repeated once below it
    int new_x, new_y;    // where new_colour stands, if anywhere
    // The bit depth and colour type the file's IHDR must state.
    int colour_type, bit_depth;
  } cases[] = {
      {"one colour", 64, 1, -1, -1, PNG_COLOR_TYPE_PALETTE, 1},
      {"three colours, rows not a whole byte", 13, 3, -1, -1, PNG_COLOR_TYPE_PALETTE, 2},
      {"sixteen colours", 7, 16, -1, -1, PNG_COLOR_TYPE_PALETTE, 4},
      {"seventeen colours", 64, 17, -1, -1, PNG_COLOR_TYPE_PALETTE, 8},
      {"256 colours", 64, 256, -1, -1, PNG_COLOR_TYPE_PALETTE, 8},
      {"257th in the last pixel", 64, 256, 63, 31, PNG_COLOR_TYPE_RGB, 8},
      {"257th after repeated rows", 64, 256, 10, 21, PNG_COLOR_TYPE_RGB, 8},
  };
  for (const auto& c : cases) {
    Picture picture(c.width, 32);
    std::vector<Color> first_seen;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Using y / 2 makes each row pair repeat. At width 64, 256 colours are all seen by row 7,
        // and (10, 21) lies in the second row of a pair.
        const int k = ((y / 2) * c.width + x) % c.colours;
        const Color pixel = x == c.new_x && y == c.new_y ? new_colour : Color{uint8_t(k), uint8_t(255 - k), uint8_t(k * 7)};
        picture.set_pixel(x, y, pixel);
        // Colours are recorded in row-major order of first appearance, the palette order expected.
        if (std::find(first_seen.begin(), first_seen.end(), pixel) == first_seen.end()) first_seen.push_back(pixel);
      }
    const std::vector<uint8_t> pixels = picture.bytes();
    const std::string png(png_bytes(picture).view());
    EXPECT_EQ(picture.bytes(), pixels) << c.name << ": the picture was not put back";
    EXPECT_EQ(decode_png_rows(png), pixels) << c.name;
    // Writing the same picture again must give identical bytes.
    EXPECT_EQ(std::string(png_bytes(picture).view()), png) << c.name << ": the same picture, other bytes";
    ASSERT_GT(png.size(), 26u);
    // IHDR's data starts at byte 16, after the 8-byte signature, 4 length bytes and the 4-byte
    // type. Width and height take 8 bytes, so byte 24 is the bit depth and byte 25 the colour
    // type.
    EXPECT_EQ(png[24], c.bit_depth) << c.name;
    EXPECT_EQ(png[25], c.colour_type) << c.name;
    // An RGB file is expected to have no PLTE chunk, so chunk_data returns empty and the expected
    // palette stays empty.
    std::string palette;
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE)
      for (const Color& seen : first_seen) palette += {char(seen.r), char(seen.g), char(seen.b)};
    EXPECT_EQ(chunk_data(png, "PLTE"), palette) << c.name;
  }
}
