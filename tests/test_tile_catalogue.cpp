// Loading the tile catalogue: its checks and messages, its tables, and the
// furniture variants that placement draws with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "GAME_Map.h"
#include "map_text.h"

namespace fs = std::filesystem;

namespace {

// Furniture number of the chest; its record sits at index chest - 1 of the furniture table.
constexpr int chest = 12;

// A catalogue whose counts match an empty data file: chests have three
// variants of four pictures, each on the sheet in all four picture groups,
// every rectangle the one pixel of the tiny sheet.
struct CatalogueImage {
  TileHeader header{};
  // Indexed by table number from 1; slot 0 is left empty so table numbers are used directly as
  // indices.
  std::vector<TileRecord> tables[tile_table_count + 1];
  std::vector<SheetRect> rects;

  CatalogueImage() {
    // The counts the loader accepts with an empty data file; entry 0 is unused. Tables 3 and 9 may
    // hold any count, and table 6 must match the loaded being plans.
    const int counts[tile_table_count + 1] = {0, 100, 65, 2, 1, 1, 0, 0, 5, 1, 0, 73};
    for (int k = 1; k <= tile_table_count; ++k) tables[k].resize(static_cast<size_t>(counts[k]));
    header.source_tile_size = 32;
    TileRecord& chest_tile = tables[furniture_tile_table][chest - 1];
    // Gives the chest pictures of its own: 3 variants whose pictures start 4 apart. These are the
    // count and step asserted in the first test.
    chest_tile = {1, 3, 4, 1, 0, 0};
    header.words[tile_first_rect_word(furniture_tile_table)] = 1;
    // Each of the four picture groups starts 12 entries after the previous one (offsets 0, 12, 24,
    // 36), one group being 3 variants x 4 pictures. Together that is the 48 rectangles below.
    for (int g = 1; g <= 4; ++g) header.words[tile_group_word(furniture_tile_table, g)] = narrow<uint16_t>(12 * (g - 1));
    rects.resize(48, SheetRect{0, 0, 1, 1});
  }

  std::vector<uint8_t> bytes() {
    // The count words, rect_count and file_length are rewritten from the current vectors on every
    // call. A test that resizes a table therefore gets a consistent file unless it patches bytes
    // afterwards.
    size_t length = sizeof header + rects.size() * sizeof(SheetRect);
    for (int k = 1; k <= tile_table_count; ++k) {
      header.words[tile_count_word(k)] = narrow<uint16_t>(tables[k].size());
      length += tables[k].size() * sizeof(TileRecord);
    }
    header.rect_count = narrow<uint16_t>(rects.size());
    header.file_length = narrow<int32_t>(length);
    // The layout is the header, then tables 1 to tile_table_count in order, then the sheet
    // rectangles.
    std::vector<uint8_t> out(sizeof header);
    std::memcpy(out.data(), &header, sizeof header);
    // Copies the raw bytes of the structs, so the file has the in-memory layout of TileHeader,
    // TileRecord and SheetRect.
    auto append = [&out](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      out.insert(out.end(), b, b + n);
    };
    for (int k = 1; k <= tile_table_count; ++k)
      append(tables[k].data(), tables[k].size() * sizeof(TileRecord));
    append(rects.data(), rects.size() * sizeof(SheetRect));
    return out;
  }
};

// A 1 x 1 pixel 24-bit Windows bitmap.
std::vector<uint8_t> tiny_bitmap() {
  // 58 bytes: a 14-byte file header, a 40-byte info header, and one 4-byte pixel row (3 colour
  // bytes padded to 4).
  std::vector<uint8_t> bmp(58, 0);
  // Writes v little-endian, as the bitmap format stores its numbers.
  auto put32 = [&bmp](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // Total file size.
  put32(2, 58);
  // The pixel data starts right after the two headers, at byte 54.
  put32(10, 54);
  // Info header size, then width and height of one pixel each.
  put32(14, 40);
  put32(18, 1);
  put32(22, 1);
  // One colour plane of 24 bits per pixel; the pixel data is the 4 bytes of the single padded row.
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, 4);
  return bmp;
}

class TileCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader sets shutting_down when it refuses, so it is reset before each test.
    shutting_down = false;
    set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
    // One folder per process and per test, so concurrent runs and tests never share catalogue
    // files.
    folder = fs::temp_directory_path() /
             ("gamedata_tiles_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    // The trailing slash is needed because file names are appended directly to program_folder.
    program_folder = folder.string() + "/";
    engine_settings.tileset_name = "Kavrel";
    release_game_data();
    create_graphics();
  }
  void TearDown() override {
    release_graphics();
    set_message_box_handler(nullptr);
    shutting_down = false;
    fs::remove_all(folder);
  }
  std::string info_name() const { return program_folder + "Data/Kavrel.kti"; }
  std::string sheet_name() const { return program_folder + "Data/Kavrel.kts"; }
  static void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Taken by value because bytes() writes the counts and length into the header.
  void write_catalogue(CatalogueImage image) const {
    write(info_name(), image.bytes());
    write(sheet_name(), tiny_bitmap());
  }
  // One refusal means load_tile_catalogue returns false, exactly one message box is shown, and
  // shutting_down is set. Both are then reset so a test can check several refusals in a row.
  void expect_refused(const std::string& message) {
    EXPECT_FALSE(load_tile_catalogue());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], message);
    EXPECT_TRUE(shutting_down);
    messages.clear();
    shutting_down = false;
  }
  std::string corrupted(const std::string& file) const {
    return "Data file \"" + file +
           "\" is corrupted or not compatible with this game version!\r\n\r\nShutting down.";
  }
  std::vector<std::string> messages;
  fs::path folder;
};

}  // namespace

TEST_F(TileCatalogueTest, LoadsTheTablesAndCountsThePictures) {
  write_catalogue(CatalogueImage());
  ASSERT_TRUE(load_tile_catalogue());
  EXPECT_TRUE(messages.empty());
  const int counts[tile_table_count + 1] = {0, 100, 65, 2, 1, 1, 0, 0, 5, 1, 0, 73};
  for (int k = 1; k <= tile_table_count; ++k) EXPECT_EQ(tile_table(k).highest(), counts[k]) << k;
  // The furniture table returned by tile_table is the furniture_tiles object itself, not a copy.
  EXPECT_EQ(&tile_table(furniture_tile_table), &furniture_tiles);
  EXPECT_EQ(sheet_rects.highest(), 48);
  EXPECT_EQ(furniture_variant_count(chest), 3);
  EXPECT_EQ(furniture_variant_step(chest), 4);
  // Furniture whose record has no variants reports a count of 0.
  EXPECT_EQ(furniture_variant_count(chest + 1), 0);
  // Placeholder plus 3 variants x 4 pictures in each of the four groups.
  EXPECT_EQ(image_list_size[2], 1 + 48);
  EXPECT_EQ(image_list_size[1], 1);
  // 66 is past the 65 furniture records, so the call throws instead of returning 0.
  EXPECT_THROW(furniture_variant_count(66), RangeError);

  release_graphics();
  // Releasing the graphics drops the variant data.
  EXPECT_EQ(furniture_variant_count(chest), 0);
  release_graphics();  // a second release finds nothing
}

// Word 54 is also furniture's fourth picture group, so moving it moves the
// chest pictures of that group; the sheet has rectangles to spare.
TEST_F(TileCatalogueTest, LightStepsAreMadeForEveryVariantOfFurniture61) {
  const struct {
    const char* what;
    TileRecord light;
    uint16_t list4_offset;
  } cases[] = {
      {"pictures of its own", {1, 2, 1, 1, 0, 0}, 36},
      {"pictures past the end of list 2", {0, 3, 1, 1, 1, 0}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogueImage image;
    image.tables[furniture_tile_table][61 - 1] = c.light;
    // Writing to this word also moves the fourth picture group of furniture; the 200 rectangles
    // below keep offset 100 plus the chest's 12 pictures on the sheet.
    image.header.words[tile_list4_offset_word] = c.list4_offset;
    image.rects.resize(200, SheetRect{0, 0, 1, 1});
    write_catalogue(image);
    ASSERT_TRUE(load_tile_catalogue());
    // Furniture 61 gets 10 light steps per variant in list 4, whether or not it has pictures of
    // its own: 2 variants give 20 and 3 give 30.
    EXPECT_EQ(image_list_size[4], 10 * c.light.variant_count);
  }
}

TEST_F(TileCatalogueTest, MissingFileNamesTheMissingFile) {
  // The information file is checked first. With neither file present it is the one named; once it
  // exists, the missing sheet is named.
  expect_refused("Missing file \"" + info_name() + "\"! Shutting down.");
  write(info_name(), CatalogueImage().bytes());
  expect_refused("Missing file \"" + sheet_name() + "\"! Shutting down.");
}

TEST_F(TileCatalogueTest, WrongLengthIsRefusedNamingTheInformationFile) {
  write(sheet_name(), tiny_bitmap());
  const std::vector<uint8_t> good = CatalogueImage().bytes();
  // A file cut short of the length its header states.
  write(info_name(), std::vector<uint8_t>(good.begin(), good.begin() + 215));
  expect_refused(corrupted(info_name()));

  std::vector<uint8_t> longer = good;
  longer.push_back(0);  // one byte more than the stored length
  write(info_name(), longer);
  expect_refused(corrupted(info_name()));

  std::vector<uint8_t> claims_more = good;
  const int32_t stored = static_cast<int32_t>(good.size()) + 1;
  // Only the stored length is patched: the counts still match the file, but the stated length is
  // one byte more than the file holds.
  std::memcpy(claims_more.data() + offsetof(TileHeader, file_length), &stored, 4);
  write(info_name(), claims_more);
  expect_refused(corrupted(info_name()));
}

TEST_F(TileCatalogueTest, CountsMustMatchTheFixedValuesAndTheDataFile) {
  const struct {
    int table;
    int count;
  } cases[] = {{1, 99}, {2, 66}, {6, 1}, {7, 1}, {8, 4}, {10, 2}, {11, 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    CatalogueImage image;
    image.tables[c.table].resize(static_cast<size_t>(c.count));
    write_catalogue(image);
    expect_refused(corrupted(info_name()));
  }
  // The free counts may be anything.
  CatalogueImage free_counts;
  free_counts.tables[3].resize(7);
  free_counts.tables[9].resize(0);
  write_catalogue(free_counts);
  EXPECT_TRUE(load_tile_catalogue());
}

TEST_F(TileCatalogueTest, CountsFollowTheLoadedBeingPlans) {
  // Table 6 must hold one entry per loaded being plan, so its default of 0 is refused once two
  // plans exist and 2 is accepted.
  being_plans.resize_to(2);  // as after loading two being plans
  CatalogueImage image;
  write_catalogue(image);
  expect_refused(corrupted(info_name()));
  image.tables[6].resize(2);
  write_catalogue(image);
  EXPECT_TRUE(load_tile_catalogue());
  // Cleared so later tests see no being plans.
  being_plans.clear();
}

// Damaged sheets and catalogues are refused, naming the file and what is wrong.
TEST_F(TileCatalogueTest, DamagedSheetsAndCataloguesAreRefusedWithTheirReason) {
  // Takes the bitmap by value and returns the patched copy, so each case patches its own copy.
  auto put32 = [](std::vector<uint8_t> bmp, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return bmp;
  };
  // Starts like a bitmap, but 26 bytes end before the planes and bit-count fields.
  std::vector<uint8_t> fake(26, 0);  // "BM" and a header cut short
  fake[0] = 'B';
  fake[1] = 'M';
  std::vector<uint8_t> cut = tiny_bitmap();
  cut.pop_back();
  CatalogueImage short_of_rectangles;
  short_of_rectangles.rects.resize(47);
  auto with_rect = [](size_t number, SheetRect rect) {
    CatalogueImage image;
    // Rectangle numbers count from 1.
    image.rects[number - 1] = rect;
    return image.bytes();
  };
  // With field one at 0, the record's variant fields are checked without the furniture having
  // pictures of its own.
  auto with_tile = [](int furniture, TileRecord record) {  // a record without pictures of its own
    CatalogueImage image;
    image.tables[furniture_tile_table][static_cast<size_t>(furniture - 1)] = record;
    return image.bytes();
  };
  // For the last case, the last of 3 variants starts at (3 - 1) x 200 = 400, beyond the 255 a byte
  // holds.
  const struct {
    const char* name;
    std::vector<uint8_t> info, sheet;
    bool sheet_refused;
    const char* reason;
  } cases[] = {
      {"not a bitmap", CatalogueImage().bytes(), {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'}, true, "not a Windows bitmap"},
      {"a 26-byte fake sheet", CatalogueImage().bytes(), fake, true, "not a Windows bitmap"},
      {"a sheet one byte short", CatalogueImage().bytes(), cut, true, "its header says 58 bytes, the file has 57"},
      {"a sheet of 0 x 1 pixels", CatalogueImage().bytes(), put32(tiny_bitmap(), 18, 0), true, "0 x 1 pixels"},
      {"a sheet whose rows do not fit", CatalogueImage().bytes(), put32(tiny_bitmap(), 22, 9), true, "do not fit"},
      {"rectangles missing", short_of_rectangles.bytes(), tiny_bitmap(), false, "takes sheet rectangles 37 to 48 of 47"},
      {"a rectangle past the right edge", with_rect(5, {0, 0, 2, 1}), tiny_bitmap(), false,
       "tile 12 of table 2 takes sheet rectangle 5 (0,0)-(2,1), which is empty or not on the 1 x 1 pixel sheet"},
      {"a rectangle past the bottom edge", with_rect(48, {0, 0, 1, 2}), tiny_bitmap(), false, "rectangle 48 (0,0)-(1,2)"},
      {"a rectangle above the sheet", with_rect(37, {0, -1, 1, 1}), tiny_bitmap(), false, "rectangle 37 (0,-1)-(1,1)"},
      {"an empty rectangle", with_rect(20, {1, 0, 1, 1}), tiny_bitmap(), false, "rectangle 20 (1,0)-(1,1)"},
      {"51 variants", with_tile(13, {0, 51, 1, 1, 0, 0}), tiny_bitmap(), false,
       "furniture tile 13 (fu_chest_shop): 51 variants, more than 50"},
      {"a variant offset above a byte", with_tile(14, {0, 3, 200, 1, 0, 0}), tiny_bitmap(), false,
       "furniture tile 14 (fu_barrel): the last of 3 variants of 200 pictures each starts at picture 400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(info_name(), c.info);
    write(sheet_name(), c.sheet);
    // Cleared so the reason checked is this case's own. It must begin with the refused file's name
    // and ": ".
    refusal_reason.clear();
    expect_refused(corrupted(c.sheet_refused ? sheet_name() : info_name()));
    EXPECT_EQ(refusal_reason.rfind((c.sheet_refused ? sheet_name() : info_name()) + ": ", 0), 0u) << refusal_reason;
    EXPECT_NE(refusal_reason.find(c.reason), std::string::npos) << refusal_reason;
    // A refused load leaves no furniture loaded.
    EXPECT_TRUE(furniture_tiles.empty());
  }
}

// Every single-byte change of the header's counts or stated length is refused.
TEST_F(TileCatalogueTest, AChangedCountOrLengthIsRefused) {
  const std::vector<uint8_t> good = CatalogueImage().bytes();
  write(sheet_name(), tiny_bitmap());
  // Byte offsets of rect_count, file_length and each table's 2-byte count word in the header.
  std::vector<size_t> offsets = {offsetof(TileHeader, rect_count), offsetof(TileHeader, file_length)};
  for (int table = 1; table <= tile_table_count; ++table)
    offsets.push_back(offsetof(TileHeader, words) + 2 * static_cast<size_t>(tile_count_word(table)));
  for (const size_t offset : offsets) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> damaged = good;
    // Flips the lowest bit of the field's first byte.
    damaged[offset] ^= 0x01;
    write(info_name(), damaged);
    expect_refused(corrupted(info_name()));
  }
}

TEST_F(TileCatalogueTest, FurniturePlacementDrawsFromTheLoadedVariants) {
  CatalogueImage image;
  // Furniture 20 gets a single variant, so placing it has nothing to choose.
  image.tables[furniture_tile_table][20 - 1] = {0, 1, 4, 1, 1, 0};  // one variant
  write_catalogue(image);
  ASSERT_TRUE(load_tile_catalogue());

  const struct {
    int furniture;
    bool draws;
    std::set<int> variants;
  } cases[] = {{chest, true, {0, 4, 8}}, {20, false, {0}}, {21, false, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.furniture);
    reset_test_map(8);
    // A fixed seed makes the 60 placements repeatable, and they are enough to show all three chest
    // variants.
    rand_seed = 12345;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      const uint32_t before = rand_seed;
      add_furniture(3, 3, c.furniture, 0);
      // The random seed advances only when there is a variant to choose.
      EXPECT_EQ(rand_seed != before, c.draws);
      seen.insert(map_cells(3, 3).furniture_variant);
    }
    EXPECT_EQ(seen, c.variants);
  }
}
