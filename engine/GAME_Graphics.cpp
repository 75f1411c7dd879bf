// The tile catalogue: loading the tile-information file and the tile sheet,
// and the furniture variant lookups that furniture placement draws with.
//
// The generator draws no tiles, so the image lists hold no pixels: loading
// walks the sheet rectangles each list would take (so a catalogue whose
// rectangle numbers run past R is refused as the game refuses it, and so is
// a rectangle that lies off the sheet) and records how many pictures each
// list holds.
#include "GAME_Graphics.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "GAME_Map.h"

CheckedTable<TileRecord> furniture_tiles;
TileHeader tile_header{};
CheckedTable<SheetRect> sheet_rects;
CheckedArray<int, 1, 4> image_list_size{};

namespace {
CheckedArray<CheckedTable<TileRecord>, 1, tile_table_count> other_tile_tables;

// Picture groups of tables 1..8 on the sheet.
constexpr int group_count[9] = {0, 4, 4, 3, 3, 1, 3, 3, 3};

// The catalogue's fixed counts and those tied to the loaded data file.
bool table_counts_hold(const TileHeader& header) {
  auto count = [&](int table) { return static_cast<int>(header.words[tile_count_word(table)]); };
  auto loaded = [](int highest) { return highest < 0 ? 0 : highest; };
  return count(1) == 100 && count(2) == 65 && count(6) == loaded(being_plans.highest()) &&
         count(7) == loaded(item_plans.highest()) && count(8) == 5 &&
         count(10) == loaded(talents.highest()) && count(11) == 73;
}

// Largest tile sheet accepted.
constexpr uint64_t largest_sheet_file = 256ull << 20;

uint32_t little_u32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Width and height of the tile sheet in pixels.
struct SheetSize {
  int64_t width, height;
};

// Refuses a sheet that is not a whole uncompressed Windows bitmap: its
// header, stated length, picture size and pixel rows must agree with the
// file's length. Returns the picture's size. The pixels themselves are
// never read.
SheetSize check_sheet_bitmap(const std::string& file_name) {
  std::vector<uint8_t> bytes;
  uint64_t file_length = 0;
  if (!read_file_head(file_name, 54, bytes, file_length, largest_sheet_file))
    throw FileRefusal(file_name, "it cannot be read");
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
    throw FileRefusal(file_name, "it is not a Windows bitmap (\"BM\" and a 54-byte header)");
  const uint32_t stated = little_u32(bytes, 2), pixels_at = little_u32(bytes, 10), info = little_u32(bytes, 14);
  const auto width = static_cast<int32_t>(little_u32(bytes, 18));
  const auto height = static_cast<int32_t>(little_u32(bytes, 22));
  const int bits = bytes[28] | bytes[29] << 8;
  if (stated != file_length)
    throw FileRefusal(file_name, format_text("its header says %u bytes, the file has %ju", stated,
                                             static_cast<uintmax_t>(file_length)));
  if (info < 40 || width <= 0 || height == 0 || height == INT32_MIN ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw FileRefusal(file_name, format_text("its picture of %d x %d pixels at %d bits is not usable", width, height, bits));
  const uint64_t row_bytes = (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(bits) + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t{height} : int64_t{height});
  if (pixels_at < 14 + info || pixels_at + row_bytes * rows > file_length)
    throw FileRefusal(file_name, format_text("its %d x %d pixels do not fit in its %ju bytes", width, height,
                                             static_cast<uintmax_t>(file_length)));
  return {width, static_cast<int64_t>(rows)};
}

// Takes count rectangles from number `next` on; each must exist and lie
// on the sheet (right and bottom exclusive, not empty).
void take_rectangles(int& next, int64_t count, int& list_size, int table, int record, const SheetSize& sheet) {
  const std::string info_name = program_folder + "Data/" + engine_settings.tileset_name + ".kti";
  if (next < 0 || next + count - 1 > sheet_rects.highest())
    throw FileRefusal(info_name, format_text("tile %d of table %d takes sheet rectangles %d to %lld of %d", record,
                                             table, next, static_cast<long long>(next + count - 1),
                                             sheet_rects.highest()));
  for (int n = next; n < next + count; ++n) {
    const SheetRect& r = sheet_rects[n];
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > sheet.width ||
        r.bottom > sheet.height)
      throw FileRefusal(info_name, format_text("tile %d of table %d takes sheet rectangle %d (%d,%d)-(%d,%d), "
                                               "which is empty or not on the %lld x %lld pixel sheet",
                                               record, table, n, r.left, r.top, r.right, r.bottom,
                                               static_cast<long long>(sheet.width),
                                               static_cast<long long>(sheet.height)));
  }
  next += static_cast<int>(count);
  list_size += static_cast<int>(count);
}

// Image lists 1 (table 1) and 2 (tables 2..8): per picture group, the
// records with pictures of their own take their rectangles in turn.
void fill_tile_lists(const SheetSize& sheet) {
  for (int table = 1; table <= 8; ++table) {
    int& list_size = image_list_size[table == 1 ? 1 : 2];
    for (int group = 1; group <= group_count[table]; ++group) {
      int next = tile_header.words[tile_first_rect_word(table)] +
                 tile_header.words[tile_group_word(table, group)];
      const CheckedTable<TileRecord>& records = tile_table(table);
      for (int r = 1; r <= records.highest(); ++r) {
        const TileRecord& t = records[r];
        if (t.first_image == 0 || t.no_sheet_images != 0) continue;
        take_rectangles(next, int64_t{t.variant_count} * t.variant_stride * t.image_factor, list_size, table, r,
                        sheet);
      }
    }
  }
}

// Image list 3 (tables 9..11, one rectangle per variant) and list 4 (ten
// brightness steps of every variant of furniture 61, taken from list 2).
void fill_interface_lists(const SheetSize& sheet) {
  for (int table = 9; table <= 11; ++table) {
    int next = tile_header.words[tile_first_rect_word(table)];
    const CheckedTable<TileRecord>& records = tile_table(table);
    for (int r = 1; r <= records.highest(); ++r) {
      const TileRecord& t = records[r];
      if (t.first_image == 0 || t.no_sheet_images != 0) continue;
      take_rectangles(next, t.variant_count, image_list_size[3], table, r, sheet);
    }
  }
  // Variant c takes picture first_image + c + words[tile_list4_offset_word] - 1
  // of list 2; a picture that list 2 lacks draws nothing and is no error.
  image_list_size[4] += 10 * furniture_tiles[61].variant_count;
}

void clear_tile_tables() {
  furniture_tiles.clear();
  for (CheckedTable<TileRecord>& table : other_tile_tables) table.clear();
  sheet_rects.clear();
  tile_header = TileHeader{};
}

// The information file's header and tables: its stated length, the length
// its counts add up to and the file's own length must all agree, and the
// fixed counts must hold, before any table is made.
void read_tile_information(MemoryStream& info, const std::string& info_name) {
  if (info.bytes.size() < tile_header_length)
    throw FileRefusal(info_name, format_text("it is %zu bytes long, shorter than its %zu-byte header",
                                             info.bytes.size(), tile_header_length));
  TileHeader header{};
  read_stream(info, &header, sizeof header);
  int64_t counted = tile_header_length + int64_t{sizeof(SheetRect)} * header.rect_count;
  for (int table = 1; table <= tile_table_count; ++table)
    counted += int64_t{sizeof(TileRecord)} * header.words[tile_count_word(table)];
  if (static_cast<int64_t>(info.bytes.size()) != header.file_length || counted != header.file_length)
    throw FileRefusal(info_name, format_text("it is %zu bytes long, its header says %d and its counts add up to %lld",
                                             info.bytes.size(), header.file_length, static_cast<long long>(counted)));
  if (!table_counts_hold(header))
    throw FileRefusal(info_name, "its table counts do not match the fixed counts and the loaded data file");
  clear_tile_tables();
  tile_header = header;
  for (int table = 1; table <= tile_table_count; ++table) {
    CheckedTable<TileRecord>& records = tile_table(table);
    const int count = header.words[tile_count_word(table)];
    records.resize_to(count);
    read_stream(info, records.data() + 1, sizeof(TileRecord) * static_cast<size_t>(count));
  }
  sheet_rects.resize_to(header.rect_count);
  read_stream(info, sheet_rects.data() + 1, sizeof(SheetRect) * header.rect_count);
  for (int f = 1; f <= furniture_tiles.highest(); ++f) {
    const TileRecord& t = furniture_tiles[f];
    if (const std::string fault = furniture_variants_fault(t.variant_count, t.variant_stride); !fault.empty())
      throw FileRefusal(info_name, format_text("furniture tile %d (%s): %s", f, furniture_ids[f], fault.c_str()));
  }
}

}  // namespace

CheckedTable<TileRecord>& tile_table(int table) {
  check_index(table, 1, tile_table_count);
  return table == furniture_tile_table ? furniture_tiles : other_tile_tables[table];
}

void create_graphics() { image_list_size.fill(0); }

void release_graphics() {
  image_list_size.fill(0);
  clear_tile_tables();
}

bool load_tile_catalogue() {
  image_list_size.fill(0);
  const std::string base = program_folder + "Data/" + engine_settings.tileset_name;
  const std::string info_name = base + ".kti";
  const std::string sheet_name = base + ".kts";
  if (!std::filesystem::is_regular_file(info_name)) {
    show_missing_file(info_name);
    return false;
  }
  if (!std::filesystem::is_regular_file(sheet_name)) {
    show_missing_file(sheet_name);
    return false;
  }

  try {
    MemoryStream info;
    if (!read_whole_file(info_name, info.bytes)) {
      show_missing_file(info_name);
      return false;
    }
    read_tile_information(info, info_name);
    const SheetSize sheet = check_sheet_bitmap(sheet_name);
    image_list_size.fill(1);  // the placeholder picture 0 of lists 1 to 3
    image_list_size[4] = 0;
    fill_tile_lists(sheet);
    fill_interface_lists(sheet);
  } catch (const FileRefusal& refusal) {
    clear_tile_tables();
    image_list_size.fill(0);
    refuse_file(refusal.what(), refusal.file_name);
    return false;
  }
  return true;
}

std::string furniture_variants_fault(int variant_count, int variant_step) {
  if (variant_count > most_furniture_variants)
    return format_text("%d variants, more than %d", variant_count, most_furniture_variants);
  if (variant_count > 1 && (variant_count - 1) * variant_step > 255)
    return format_text("the last of %d variants of %d pictures each starts at picture %d, but a variant offset is "
                       "kept in a byte (0..255)",
                       variant_count, variant_step, (variant_count - 1) * variant_step);
  return {};
}

int furniture_variant_count(int furniture) {
  if (furniture_tiles.highest() < 1) return 0;
  return furniture_tiles[furniture].variant_count;
}

int furniture_variant_step(int furniture) {
  if (furniture_tiles.highest() < 1) return 0;
  return furniture_tiles[furniture].variant_stride;
}
