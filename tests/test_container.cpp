// The game data container (packing, unpacking, checksums) and the loading
// of the game data file into the engine's tables.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Stuff.h"

namespace fs = std::filesystem;

namespace {

// Each value keeps only its low eight bits, so callers can write plain int literals, including 0
// and values up to 255, without casts.
std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// The stream starts at position 0 with the raw data, and after pack_container its bytes hold the
// finished container. Packing also leaves its checksums in computed_checksums, which
// ThreeSevensMakeAKnownFile reads before any unpack overwrites them.
std::vector<uint8_t> packed(const std::vector<uint8_t>& data) {
  MemoryStream stream{data, 0};
  pack_container(stream);
  return stream.bytes;
}

// Unpacks a container file and verifies it; messages go to `messages`.
bool unpack_and_verify(const std::vector<uint8_t>& file, std::vector<uint8_t>& decoded) {
  // unpack_container leaves the decoded bytes in stream.bytes, and the checksums it computed are
  // then compared under the name "test.kvd", the name the refusal message quotes. Input too short
  // for its fixed parts throws StreamReadError from here rather than returning false.
  MemoryStream stream{file, 0};
  unpack_container(stream);
  decoded = stream.bytes;
  return verify_container_checksums("test.kvd");
}

// Routes every message box into `messages` so tests can count and compare them. shutting_down is
// reset both before and after each test so that one refusal does not leak into the next test.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shutting_down = false;
    // The handler captures this, so TearDown must clear it before the fixture and its vector are
    // destroyed.
    set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
  }
  void TearDown() override {
    // Cleared before the fixture ends so no later code calls into a destroyed fixture.
    set_message_box_handler(nullptr);
    shutting_down = false;
  }
  std::vector<std::string> messages;
};

// Exact refusal text, including the \r\n pairs; tests compare whole strings, so any change to the
// wording must be made here too.
std::string corrupted_message(const std::string& file) {
  return "Data file \"" + file +
         "\" is corrupted or not compatible with this game version!\r\n\r\nShutting down.";
}

}  // namespace

// ---- Key material -------------------------------------------------------

TEST(ContainerKey, KeyTextAndMasksAreCutFromTheConstant) {
  // The substr offsets below only fit a constant of exactly 55 characters.
  ASSERT_EQ(key_constant.size(), 55u);
  build_key_text();
  // 5 digits from position 16, 2 from 8, 10 from 20, 15 from 2.
  EXPECT_EQ(key_text, std::string(key_constant.substr(15, 5)) + std::string(key_constant.substr(7, 2)) +
                          std::string(key_constant.substr(19, 10)) +
                          std::string(key_constant.substr(1, 15)));
  // 5 + 2 + 10 + 15 = 32 characters.
  EXPECT_EQ(key_text.size(), 32u);
  // Masks exist for checksums 1 to 3; the values are pinned exactly, so changing key_constant
  // changes every container file.
  EXPECT_EQ(checksum_mask(1), 3403455u);
  EXPECT_EQ(checksum_mask(2), 4910555u);
  EXPECT_EQ(checksum_mask(3), 9121650u);
  EXPECT_THROW(checksum_mask(4), RangeError);
}

// ---- Packing and unpacking ----------------------------------------------

TEST_F(ContainerTest, RoundTripGivesBackEveryByteString) {
  std::vector<uint8_t> mixed;
  // A zero wherever (i*i/7) % 5 is 0, otherwise the low byte of i. For example, i = 0..2 give 0,
  // 0, 0 (a leading zero run), i = 3..5 give 3, 4, 5, and i = 6 gives 36/7 = 5, and 5 % 5 = 0, so
  // a zero again.
  for (int i = 0; i < 3000; ++i) mixed.push_back(static_cast<uint8_t>((i * i / 7) % 5 == 0 ? 0 : i));
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"one byte", bytes_of({42})},
      {"one zero byte", bytes_of({0})},
      {"starts with zeros", bytes_of({0, 0, 0, 9})},
      {"ends in 0", bytes_of({5, 6, 0})},
      {"ends in a run of 0", bytes_of({5, 0, 0})},
      {"300 equal bytes", std::vector<uint8_t>(300, 0xAB)},
      {"510 equal bytes", std::vector<uint8_t>(510, 3)},
      {"1000 zero bytes", std::vector<uint8_t>(1000, 0)},
      {"run count equal to next byte", bytes_of({5, 5, 2, 2, 2, 1, 1})},
      {"mixed runs and singles", mixed},
  };
  // Each case must unpack to the same bytes and pass verification, and checksum 1 must equal the
  // plain byte sum of the original data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> decoded;
    EXPECT_TRUE(unpack_and_verify(packed(c.data), decoded));
    EXPECT_EQ(decoded, c.data);
    MemoryStream original{c.data, 0};
    // Checksum 1 is read after unpacking, so it is the value computed from the decoded bytes.
    EXPECT_EQ(computed_checksums[1], byte_sum(original));
  }
  EXPECT_TRUE(messages.empty());
}

// The 33-byte file is the 2-byte mark, 3 payload bytes and the 28-byte trailer.
TEST_F(ContainerTest, ThreeSevensMakeAKnownFile) {
  // Run 7,7,3 scrambled with the key digits of "3" + key_text, then U = 3
  // and the checksums 21, 17 and 11 with their low halves masked.
  const std::vector<uint8_t> expected = bytes_of(
      {0x50, 0x4b, 0x03, 0x03, 0x05, 0x03, 0x00, 0x00, 0x00, 0xaa, 0xee, 0x33, 0x00, 0x00, 0x00,
       0x00, 0x00, 0xca, 0xed, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x79, 0x2f, 0x8b, 0x00, 0x00,
       0x00, 0x00, 0x00});
  const std::vector<uint8_t> file = packed(bytes_of({7, 7, 7}));
  // Any change to the run encoding, the key or the masks changes these exact bytes.
  EXPECT_EQ(file, expected);
  // 21 = 7 + 7 + 7, the byte sum of the data.
  EXPECT_EQ(computed_checksums[1], 21u);
  EXPECT_EQ(computed_checksums[2], 17u);

  std::vector<uint8_t> decoded;
  // Unpacking the hand-written bytes must give back both the data and the same checksums as
  // packing.
  EXPECT_TRUE(unpack_and_verify(expected, decoded));
  EXPECT_EQ(decoded, bytes_of({7, 7, 7}));
  EXPECT_EQ(computed_checksums[1], 21u);
  EXPECT_EQ(computed_checksums[2], 17u);
  // The test fixes checksum 3 at 11 for this file.
  EXPECT_EQ(computed_checksums[3], 3u + 3u + 5u);
}

TEST_F(ContainerTest, RunsAreSplitAfter255Bytes) {
  const struct {
    size_t length;
    size_t encoded_length;
  } cases[] = {{1, 1}, {2, 3}, {255, 3}, {256, 4}, {257, 6}, {510, 6}, {511, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<uint8_t> file = packed(std::vector<uint8_t>(c.length, 9));
    // 30 = the 2-byte mark plus the 28-byte trailer, whatever the payload.
    EXPECT_EQ(file.size(), c.encoded_length + 30);
  }
}

// ---- Damaged containers -------------------------------------------------

TEST_F(ContainerTest, EveryFlippedPayloadBitIsRefused) {
  std::vector<uint8_t> data;
  // Three 1s, then the values i for the next three positions: for example 1, 1, 1, 3, 4, 5, 1, 1,
  // 1, 9, 10, 11. This mixes runs and single bytes.
  for (int i = 0; i < 40; ++i) data.push_back(static_cast<uint8_t>(i % 6 < 3 ? 1 : i));
  const std::vector<uint8_t> file = packed(data);
  // Only the payload is damaged: byte 0 and byte 1 are the mark, and the last 28 bytes are the
  // trailer.
  for (size_t byte = 2; byte < file.size() - 28; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> damaged = file;
      damaged[byte] ^= static_cast<uint8_t>(1 << bit);
      std::vector<uint8_t> decoded;
      // Each refusal sets shutting_down and adds a message, so both are reset before every flip to
      // check that each flip yields exactly one message.
      shutting_down = false;
      messages.clear();
      ASSERT_FALSE(unpack_and_verify(damaged, decoded)) << "byte " << byte << " bit " << bit;
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], corrupted_message("test.kvd"));
      EXPECT_TRUE(shutting_down);
    }
  }
}

TEST_F(ContainerTest, DamagedTrailerIsRefused) {
  const std::vector<uint8_t> file = packed(std::vector<uint8_t>(600, 4));
  // Trailer layout as the offsets show: decoded length U at +0, then checksums 1, 2 and 3 at +4,
  // +12 and +20, each with a 4-byte low half and a 4-byte high half.
  const size_t trailer = file.size() - 28;
  const struct {
    const char* name;
    size_t offset;
  } cases[] = {
      {"decoded length one short", trailer},
      {"checksum 1 low half", trailer + 4},
      {"checksum 1 high half", trailer + 8},
      {"checksum 2 low half", trailer + 12},
      {"checksum 3 low half", trailer + 20},
      {"checksum 3 high half", trailer + 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> damaged = file;
    if (c.offset == trailer)
      damaged[c.offset] -= 1;  // U = 599: the output is cut, checksum 1 fails
    else
      damaged[c.offset] ^= 0x10;
    std::vector<uint8_t> decoded;
    EXPECT_FALSE(unpack_and_verify(damaged, decoded));
  }
}

TEST_F(ContainerTest, TruncatedFilesAreRefusedWithoutACrash) {
  std::vector<uint8_t> data;
  // i/3 gives runs of three equal bytes (0, 0, 0, 1, 1, 1, ...) with a lone 33 at the end.
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<uint8_t>(i / 3));
  const std::vector<uint8_t> file = packed(data);
  for (size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    std::vector<uint8_t> decoded;
    // Below 30 bytes the mark and trailer cannot both be read, so the stream throws. From 30 bytes
    // on the parts can be read, but the payload is short and verification fails.
    if (length < 30)
      EXPECT_THROW(unpack_and_verify(cut, decoded), StreamReadError);
    else
      EXPECT_FALSE(unpack_and_verify(cut, decoded));
  }
}

TEST(MemoryStreamTest, ReadingPastTheEndCopiesNothingAndThrows) {
  // Starts at position 1, so only the two bytes 2 and 3 remain.
  MemoryStream stream{bytes_of({1, 2, 3}), 1};
  uint8_t target[4] = {9, 9, 9, 9};
  // The read is checked before any copy, so after the throw the target and position are unchanged.
  EXPECT_THROW(read_stream(stream, target, 3), StreamReadError);
  EXPECT_EQ(target[0], 9);
  EXPECT_EQ(stream.position, 1u);
  read_stream(stream, target, 2);
  EXPECT_EQ(target[0], 2);
  EXPECT_EQ(target[1], 3);
  EXPECT_EQ(stream.position, 3u);
}

// ---- Reading files ------------------------------------------------------------

// A file is read whole whether its length is known beforehand (a regular
// file, read in one go) or not (a pipe, read in blocks to its end); a head
// is its first bytes, or all of a shorter file, with the length on disk.
TEST(FileReading, WholeFilesAndHeadsOfEveryLength) {
  // The process id keeps concurrent test runs from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("file_reading_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<uint8_t> content(200000);
  // The i/256 term makes each 256-byte block differ, so a misplaced or repeated block would fail
  // the comparison.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const std::string file = (folder / "file.bin").string(), pipe = (folder / "pipe").string();
  // Empty, shorter than the head, exactly the head size of 54, and large enough to need more than
  // one block.
  for (size_t length : {size_t{0}, size_t{10}, size_t{54}, content.size()}) {
    {
      // The temporary stream is flushed and closed at the end of the braces, before the file is
      // read.
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(length));
    }
    const std::vector<uint8_t> expected(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(length));
    // Starts non-empty so the test proves a read replaces the contents rather than appending.
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(read_whole_file(file, bytes, content.size()));
    EXPECT_EQ(bytes, expected) << length << " bytes";

    // 99 is never a written length here, so the check proves read_file_head sets the on-disk
    // length even for an empty file.
    uint64_t told = 99;
    ASSERT_TRUE(read_file_head(file, 54, bytes, told, content.size()));
    EXPECT_EQ(told, length);
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(),
                                          expected.begin() + std::min<std::ptrdiff_t>(54, std::ssize(expected))));
  }

  // A FIFO has no length known beforehand, so read_whole_file must read it in blocks until the
  // writer closes.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own thread.
  // It is joined only after the read.
  std::thread writer([&] {
    std::ofstream(pipe, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  });
  std::vector<uint8_t> piped;
  EXPECT_TRUE(read_whole_file(pipe, piped, content.size()));
  writer.join();
  EXPECT_EQ(piped, content);

  std::vector<uint8_t> head;
  uint64_t length = 0;
  // The file now holds 200000 bytes, one more than this limit. Going over the limit throws
  // FileRefusal, while a missing file only returns false.
  EXPECT_THROW(read_file_head(file, 54, head, length, content.size() - 1), FileRefusal);
  EXPECT_FALSE(read_file_head((folder / "missing").string(), 54, head, length, content.size()));
  EXPECT_FALSE(read_whole_file((folder / "missing").string(), head, content.size()));
  // A device without end or length is refused once it passes the limit.
  EXPECT_THROW(read_whole_file("/dev/zero", head, 100000), FileRefusal);
  fs::remove_all(folder);
}

// ---- Text store -----------------------------------------------------------

TEST(TextLines, AnyLineEndEndsALine) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  // "\r\n" is one line end, and a lone "\r" or "\n" is one each. So "\n\r" ends two lines with an
  // empty one between them, while a final line end adds no empty line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_text_lines(c.text), c.lines);
  }
}

// ---- Loading the game data file -------------------------------------------

namespace {

// The decoded contents of a small game data file, built record by record.
struct GameDataImage {
  VersionHeader header{game_data_version, {0, 0}, size_block_length};
  // The counts are filled in by decoded().
  SizeBlock sizes{};
  std::vector<ItemPlan> items;
  std::vector<Talent> talent_list;
  std::vector<BeingPlan> beings;
  std::vector<LevelRecord> levels;
  std::vector<PortalRecord> portal_list;
  std::vector<ContentRecord> content_list;
  std::vector<AreaTemplate> templates;
  std::vector<TextSection> directory;  // entry 0 included
  std::string text;

  GameDataImage() {
    // signature is indexed from 1 while record_size_signature is indexed from 0.
    for (int i = 1; i <= signature_count; ++i) sizes.signature[i] = record_size_signature[i - 1];
  }

  // Writes the in-memory bytes of the records back to back, so the file layout follows the struct
  // layout.
  template <class Record>
  static void put(MemoryStream& out, const std::vector<Record>& records) {
    write_stream(out, records.data(), records.size() * sizeof(Record));
  }

  // Counts follow the vectors; the text links are all zero.
  MemoryStream decoded() {
    sizes.item_plan_count = narrow<uint16_t>(items.size());
    sizes.talent_count = narrow<uint16_t>(talent_list.size());
    sizes.being_plan_count = narrow<uint16_t>(beings.size());
    sizes.level_count = narrow<uint16_t>(levels.size());
    sizes.portal_count = narrow<uint16_t>(portal_list.size());
    sizes.content_count = narrow<uint16_t>(content_list.size());
    sizes.template_count = narrow<uint16_t>(templates.size());
    sizes.text_section_count = narrow<uint16_t>(directory.size() - 1);
    MemoryStream out;
    write_stream(out, &header, sizeof header);
    write_stream(out, &sizes, sizeof sizes);
    put(out, items);
    put(out, talent_list);
    put(out, beings);
    put(out, levels);
    put(out, portal_list);
    put(out, content_list);
    put(out, templates);
    put(out, directory);
    // The two link tables are written with count + 1 zeroed entries, entry 0 included. They load
    // with highest equal to the count.
    put(out, std::vector<BeingTextLinks>(beings.size() + 1));
    put(out, std::vector<ItemTextLinks>(items.size() + 1));
    // The text is written raw with no terminator; the number of lines follows from its line ends.
    write_stream(out, text.data(), text.size());
    return out;
  }
};

// An image with two level records, one of each other non-empty table and
// a text store with a "tags" section.
GameDataImage sample_image() {
  GameDataImage image;
  image.items.resize(2);
  // items[1] becomes table entry 2 after the blank entry 0 is added.
  image.items[1].code.assign("it_coin");
  image.beings.resize(1);
  image.beings[0].name_template.assign("%names% the Bold");
  image.levels.resize(2);
  image.levels[0].level_index = 1;
  image.levels[1].level_index = 2;
  image.levels[1].level_map_size = 128;
  image.portal_list.resize(1);
  image.portal_list[0].portal_level = 2;
  image.portal_list[0].placement.stuff_id = 1;
  image.templates.resize(1);
  image.templates[0].name.assign("sp_test");
  image.templates[0].cells[3][4] = 2;
  // Sections: 1 "tags" (lines 0..1), 2 the section names (lines 2..4,
  // line 0 of that range naming the blank entry 0).
  image.directory = {{0, 0, 0, 0}, {0, 2, 0, 0}, {2, 3, 0, 0}};
  image.text = "sg_all\r\nvg_all\r\n-\r\ntags\r\nsection_names\r\n";
  return image;
}

class GameDataFileTest : public ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    // The test name in the path gives each test its own folder, even within one process.
    folder = fs::temp_directory_path() /
             ("gamedata_container_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    // The trailing slash matters because file_name() appends "Data/..." directly.
    program_folder = folder.string() + "/";
    data_name = "Test";
  }
  void TearDown() override {
    // Tables are released before the folder goes, so the next test starts with empty tables.
    release_game_data();
    fs::remove_all(folder);
    ContainerTest::TearDown();
  }
  std::string file_name() const { return program_folder + "Data/Test.kvd"; }
  void write_file(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(file_name(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Taken by value because decoded() overwrites the counts in sizes.
  void write_image(GameDataImage image) const {
    MemoryStream stream = image.decoded();
    pack_container(stream);
    write_file(stream.bytes);
  }
  fs::path folder;
};

}  // namespace

TEST_F(GameDataFileTest, LoadsEveryTableWithABlankEntryZero) {
  write_image(sample_image());
  ASSERT_TRUE(load_game_data());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(shutting_down);

  // highest() equals the record count, since entry 0 is the added blank.
  EXPECT_EQ(item_plans.highest(), 2);
  EXPECT_EQ(talents.highest(), 0);  // count 0: only the blank entry
  EXPECT_EQ(being_plans.highest(), 1);
  ASSERT_EQ(level_table.highest(), 2);
  EXPECT_EQ(portals.highest(), 1);
  EXPECT_EQ(contents.highest(), 0);
  ASSERT_EQ(area_templates.highest(), 1);
  EXPECT_EQ(text_directory.highest(), 2);
  EXPECT_EQ(being_text_links.highest(), 1);
  EXPECT_EQ(item_text_links.highest(), 2);

  const LevelRecord blank{};
  // Entry 0 must match a value-initialised record byte for byte.
  EXPECT_EQ(std::memcmp(&level_table[0], &blank, sizeof blank), 0);
  EXPECT_EQ(level_table[1].level_index, 1);
  EXPECT_EQ(level_table[2].level_index, 2);
  EXPECT_EQ(level_table[2].level_map_size, 128);
  EXPECT_EQ(portals[1].portal_level, 2);
  EXPECT_EQ(portals[1].placement.stuff_id, 1);
  EXPECT_EQ(area_templates[1].name.str(), "sp_test");
  EXPECT_EQ(area_templates[1].cells[3][4], 2);
  EXPECT_EQ(being_plans[1].name_template.str(), "%names% the Bold");
  // The test expects the item coded "it_coin", stored at index 2, to become coin_item_plan.
  EXPECT_EQ(coin_item_plan, 2);
  // There are no talents, so this stays at the blank entry 0.
  EXPECT_EQ(multishot_talent, 0);

  // Five lines of text give indexes 0 to 4.
  ASSERT_EQ(text_store.highest(), 4);
  EXPECT_EQ(text_store[1], "vg_all");
  ASSERT_EQ(text_section_names.highest(), 2);
  EXPECT_EQ(text_section_names[1], "tags");
  EXPECT_EQ(text_section_names[2], "section_names");
  ASSERT_EQ(text_tags.highest(), 1);
  EXPECT_EQ(text_tags[0], "sg_all");
  EXPECT_EQ(text_tags[1], "vg_all");
}

TEST_F(GameDataFileTest, ASecondLoadReplacesTheTables) {
  write_image(sample_image());
  ASSERT_TRUE(load_game_data());
  GameDataImage smaller = sample_image();
  smaller.levels.resize(1);
  write_image(smaller);
  ASSERT_TRUE(load_game_data());
  // Two level records shrink to one, so no record from the first load survives.
  EXPECT_EQ(level_table.highest(), 1);
}

TEST_F(GameDataFileTest, MissingFileIsNamed) {
  EXPECT_FALSE(load_game_data());
  ASSERT_EQ(messages.size(), 1u);
  // The full path is quoted, and the load asks for shutdown.
  EXPECT_EQ(messages[0], "Missing file \"" + file_name() + "\"! Shutting down.");
  EXPECT_TRUE(shutting_down);
}

TEST_F(GameDataFileTest, WrongHeaderOrSignatureIsRefused) {
  struct Case {
    std::string name;
    // A plain function pointer works because every lambda here is captureless. value passes the
    // signature index.
    void (*change)(GameDataImage&, int);
    int value;
  };
  std::vector<Case> cases = {
      {"version 51", [](GameDataImage& g, int) { g.header.version = 51; }, 0},
      {"block length 75", [](GameDataImage& g, int) { g.header.block_length = 75; }, 0},
  };
  // One case per signature value, each raised by 1.
  for (int i = 1; i <= signature_count; ++i)
    cases.push_back({"signature value " + std::to_string(i),
                     [](GameDataImage& g, int k) { g.sizes.signature[k] += 1; }, i});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDataImage image = sample_image();
    c.change(image, c.value);
    write_image(image);
    messages.clear();
    shutting_down = false;
    EXPECT_FALSE(load_game_data());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], corrupted_message(file_name()));
    EXPECT_TRUE(shutting_down);
    // Each refusal happens before any table is filled.
    EXPECT_TRUE(level_table.empty());  // nothing further was read
  }
}

TEST_F(GameDataFileTest, FlippedBitInTheFileIsRefused) {
  MemoryStream stream = sample_image().decoded();
  pack_container(stream);
  // The middle byte lies in the payload, so the failure comes from the checksums.
  stream.bytes[stream.bytes.size() / 2] ^= 0x04;
  write_file(stream.bytes);
  EXPECT_FALSE(load_game_data());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], corrupted_message(file_name()));
}

// Damaged files, most with valid checksums: each is refused before anything
// large is allocated, with a reason naming the file and what is wrong.
TEST_F(GameDataFileTest, DamagedFilesAreRefusedWithTheirReason) {
  using Change = std::function<void(GameDataImage&)>;
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  // Copies the SizeBlock out from just after the header, edits it and copies it back. memcpy
  // avoids unaligned access into the byte vector.
  auto sizes_of = [](std::vector<uint8_t>& decoded, auto change) {
    SizeBlock sizes;
    std::memcpy(&sizes, decoded.data() + sizeof(VersionHeader), sizeof sizes);
    change(sizes);
    std::memcpy(decoded.data() + sizeof(VersionHeader), &sizes, sizeof sizes);
  };
  // The hooks run in order: change before encoding, decoded after encoding but before packing,
  // file after packing. Only file breaks the checksums.
  const struct {
    const char* name;
    Change change;   // on the image before it is encoded
    Damage decoded;  // on the decoded bytes (checksums stay valid)
    Damage file;     // on the container file (checksums do not)
    const char* reason;
  } cases[] = {
      {"five bytes", {}, {}, [](auto& f) { f = bytes_of({'P', 'K', 1, 2, 3}); }, "5 bytes long, too short"},
      {"no lead mark", {}, {}, [](auto& f) { f[0] = 'Q'; }, "container mark \"PK\""},
      {"huge decoded length", {}, {},
       [](auto& f) { f[f.size() - 28 + 3] = 0x7f; }, "more than its"},
      {"flipped payload byte", {}, {}, [](auto& f) { f[f.size() / 2] ^= 4; }, ""},
      {"version 51", [](GameDataImage& g) { g.header.version = 51; }, {}, {}, "its version is 51, not 52"},
      {"block length 75", [](GameDataImage& g) { g.header.block_length = 75; }, {}, {}, "75 bytes long, not 76"},
      {"record size", [](GameDataImage& g) { g.sizes.signature[4] += 1; }, {}, {}, "record size 4 is 27841, not 27840"},
      {"a third level record", {},
       [&](auto& d) { sizes_of(d, [](SizeBlock& z) { z.level_count = 3; }); }, {}, "claims 3 level records"},
      {"65535 contents (2.4 GB)", {},
       [&](auto& d) { sizes_of(d, [](SizeBlock& z) { z.content_count = 65535; }); }, {}, "claims 65535 contents"},
      {"more text sections", {},
       [&](auto& d) { sizes_of(d, [](SizeBlock& z) { z.text_section_count = 400; }); }, {}, "401 text sections"},
      {"one level record fewer", {},
       [&](auto& d) { sizes_of(d, [](SizeBlock& z) { z.level_count = 1; }); }, {}, "zero byte"},
      {"a section of 2147483647 lines", [](GameDataImage& g) { g.directory[1].line_count = 2147483647; }, {}, {},
       "text section 1 claims lines 0 to 2147483646 of a text store of 5 lines"},
      {"a section before the store", [](GameDataImage& g) { g.directory[1].first_line = -1; }, {}, {},
       "text section 1 claims lines -1"},
      {"names for too few sections", [](GameDataImage& g) { g.directory[2].line_count = 2; }, {}, {},
       "2 names for 3 sections"},
      {"party plan 7", [](GameDataImage& g) { g.sizes.avatar_being_plan = 7; }, {}, {}, "party being plan 7"},
      // Values generation could not store or afford, each named by record and field.
      {"a lock level above a byte", [](GameDataImage& g) { g.levels[1].dungeon.lock_difficulty = parse_dice("2d200"); },
       {}, {}, "level record 2: lock_difficulty rolls 2 to 400 on level-index 2, but the value is kept in a byte"},
      {"a negative secret door difficulty",
       [](GameDataImage& g) { g.levels[0].dungeon.secret_door_difficulty = parse_dice("1d4-10"); }, {}, {},
       "level record 1: secret_door_difficulty rolls -9 to -6 on level-index 1"},
      {"a forced content beyond the table", [](GameDataImage& g) { g.levels[0].forced_contents[1] = 3; }, {}, {},
       "level record 1: forced_contents entry 1 names content 3 of 0"},
      {"a splash id above a byte",
       [](GameDataImage& g) {
         g.levels[0].level_stuff[2].stuff_type = stuff_type::splash;
         g.levels[0].level_stuff[2].stuff_id = 256;
       },
       {}, {}, "level record 1: level_stuff entry 2: stuff_id 256 of a splash is kept in a byte"},
      {"a portal of furniture 300",
       [](GameDataImage& g) {
         g.portal_list[0].placement.stuff_type = stuff_type::furniture;
         g.portal_list[0].placement.stuff_id = 300;
       },
       {}, {}, "portal 1: stuff_id 300 is no furniture (1..65)"},
      {"a chest lock growing past a byte on the deeper level",
       [](GameDataImage& g) {
         g.content_list.resize(1);
         g.content_list[0].content_code.assign("co_vault");
         // 1d10 plus 200 per dungeon level gives 201..210 on level-index 1 and 401..410 on
         // level-index 2, reported together as 201 to 410.
         g.content_list[0].chest_lock_difficulty = parse_dice("1d10|per_dungeon_level:200");
       },
       {}, {}, "content 1 (co_vault): chest_lock_difficulty rolls 201 to 410 on level-index 1 to 2"},
      {"a thousand copies",
       [](GameDataImage& g) {
         g.content_list.resize(1);
         g.content_list[0].stuff_list[3].amount = constant_dice(1000);
       },
       {}, {}, "content 1 (): stuff entry 3: amount rolls up to 1000, more than the 100 copies"},
  };
  // Each case starts from a fresh sample image and clears the message, reason and shutdown state
  // left by the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDataImage image = sample_image();
    if (c.change) c.change(image);
    MemoryStream stream = image.decoded();
    if (c.decoded) c.decoded(stream.bytes);
    pack_container(stream);
    if (c.file) c.file(stream.bytes);
    write_file(stream.bytes);
    messages.clear();
    refusal_reason.clear();
    shutting_down = false;
    EXPECT_FALSE(load_game_data());
    EXPECT_EQ(messages, std::vector<std::string>{corrupted_message(file_name())});
    // rfind with position 0 only matches at the start, so the reason must begin with the file name
    // and ": ".
    EXPECT_EQ(refusal_reason.rfind(file_name() + ": ", 0), 0u) << refusal_reason;
    // An empty expected reason matches any text, so the flipped-byte case only checks that some
    // reason was given.
    EXPECT_NE(refusal_reason.find(c.reason), std::string::npos) << refusal_reason;
    EXPECT_TRUE(shutting_down);
    EXPECT_TRUE(level_table.empty());
    EXPECT_TRUE(text_store.empty());
  }
}

TEST_F(GameDataFileTest, AFileAboveTheSizeCapIsNotRead) {
  write_image(sample_image());
  // The extended part reads as zeros and the file is refused by its size alone. The message names
  // the cap as 67108864 bytes.
  fs::resize_file(file_name(), largest_data_file + 1);  // sparse: costs no disk
  EXPECT_FALSE(load_game_data());
  EXPECT_NE(refusal_reason.find("more than the 67108864 bytes"), std::string::npos) << refusal_reason;
}
