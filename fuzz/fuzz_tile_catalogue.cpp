// The tile catalogue and its sheet: the first byte says which file the rest
// replaces; the other file is a valid seed (from the corpus folder).
#include <cstdint>
#include <fstream>
#include <sstream>

#include "GAME_Global.h"
#include "GAME_Graphics.h"
#include "fuzz_support.h"

namespace {
// A 1 x 1 pixel 24-bit bitmap and a catalogue of the fixed counts.
std::string valid_sheet() {
  std::string bmp(58, '\0');
  auto put32 = [&bmp](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, 58), put32(10, 54), put32(14, 40), put32(18, 1), put32(22, 1), put32(34, 4);
  bmp[26] = 1, bmp[28] = 24;
  return bmp;
}

std::string valid_catalogue() {
  const int counts[tile_table_count + 1] = {0, 100, 65, 0, 0, 0, 0, 0, 5, 0, 0, 73};
  TileHeader header{};
  size_t length = sizeof header;
  for (int k = 1; k <= tile_table_count; ++k) {
    header.words[tile_count_word(k)] = static_cast<uint16_t>(counts[k]);
    length += static_cast<size_t>(counts[k]) * sizeof(TileRecord);
  }
  header.file_length = static_cast<int32_t>(length);
  std::string out(length, '\0');
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  quiet_engine();
  engine_settings.tileset_name = "Fuzz";
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool sheet = data[0] & 1;
  write_fuzz_file("Data/Fuzz.kti", sheet ? std::string_view(valid_catalogue()) : rest);
  write_fuzz_file("Data/Fuzz.kts", sheet ? rest : std::string_view(valid_sheet()));
  static_cast<void>(load_tile_catalogue());
  release_graphics();
  return 0;
}
