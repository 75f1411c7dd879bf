#include "Png_Palette.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Picture.h"

// Pixel i (row y, column x) keeps its RGB bytes at 3 i and gets its index at
// y (width + 1) + 1 + x, never after the first byte of pixel i + 1, and row
// y's filter byte goes just before its indices: indexing from the first
// pixel on reads every pixel before its bytes are covered, and expanding
// from the last pixel back reads every index before its byte is covered.
namespace {

constexpr uint8_t filter_none = 0, filter_up = 2;

// The palette index of each colour seen: open addressing on 1024 slots,
// never more than a quarter full.
class ColourTable {
 public:
  ColourTable() { std::fill(std::begin(keys_), std::end(keys_), empty); }

  // The colour's index in palette, added there when new; -1 when the
  // palette is full.
  int index_of(uint32_t colour, PngPalette& palette) {
    uint32_t slot = (colour * 2654435761u) >> (32 - slot_bits);
    for (; keys_[slot] != empty; slot = (slot + 1) & (slots - 1))
      if (keys_[slot] == colour) return values_[slot];
    if (palette.size == 256) return -1;
    keys_[slot] = colour;
    values_[slot] = static_cast<uint8_t>(palette.size);
    uint8_t* entry = palette.rgb + 3 * palette.size;
    entry[0] = static_cast<uint8_t>(colour >> 16);
    entry[1] = static_cast<uint8_t>(colour >> 8);
    entry[2] = static_cast<uint8_t>(colour);
    return palette.size++;
  }

 private:
  static constexpr int slot_bits = 10;
  static constexpr uint32_t slots = 1u << slot_bits, empty = ~0u;
  uint32_t keys_[slots];
  uint8_t values_[slots];
};

inline uint32_t colour_at(const uint8_t* pixel) {
  return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
}

// Eight pixels of one colour as three 8-byte words (24 bytes repeat the
// 3-byte colour exactly), to test eight pixels with three comparisons.
struct EightPixels {
  uint64_t words[3];
  explicit EightPixels(const uint8_t* pixel) {
    uint8_t bytes[24];
    for (int i = 0; i < 24; i += 3) std::memcpy(bytes + i, pixel, 3);
    std::memcpy(words, bytes, sizeof words);
  }
  bool match(const uint8_t* pixels) const {
    uint64_t read[3];
    std::memcpy(read, pixels, sizeof read);
    return ((read[0] ^ words[0]) | (read[1] ^ words[1]) | (read[2] ^ words[2])) == 0;
  }
};

// Calls visit(colour, first, length) for each run of one colour among the
// count pixels from pixels on, in order, until visit returns false; false
// then. Each run's pixels are all read before visit is called, the next
// pixel not yet.
template <class Visit>
bool visit_runs(const uint8_t* pixels, size_t count, Visit visit) {
  for (size_t first = 0; first < count;) {
    const uint8_t* pixel = pixels + 3 * first;
    const uint32_t colour = colour_at(pixel);
    const EightPixels run(pixel);
    size_t end = first + 1;
    while (end + 8 <= count && run.match(pixels + 3 * end)) end += 8;
    while (end < count && colour_at(pixels + 3 * end) == colour) ++end;
    if (!visit(colour, first, end - first)) return false;
    first = end;
  }
  return true;
}

// The row whose indices row y repeats: y itself unless its filter is up.
size_t source_row(const uint8_t* data, size_t width, size_t y) {
  while (data[y * (width + 1)] == filter_up) --y;
  return y;
}

}  // namespace

// The colours are gathered first, reading only, so a picture of more colours
// costs one read up to its 257th colour. Rows equal to the row above get the
// up filter (all zeros): deflate finds runs of zeros at once, while a
// repeated row lies beyond the reach of its quick match search. Other rows
// have no filter, which suits indices.
bool index_rows_in_place(uint8_t* data, int width, int height, PngPalette& palette) {
  const size_t w = static_cast<size_t>(width);
  ColourTable table;
  palette.size = 0;
  const auto gather = [&](uint32_t colour, size_t, size_t) { return table.index_of(colour, palette) >= 0; };
  if (!visit_runs(data, w * static_cast<size_t>(height), gather)) return false;
  const uint8_t* repeated = nullptr;  // the indices of the last row without a filter
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    uint8_t* indices = data + y * (w + 1) + 1;
    visit_runs(data + 3 * y * w, w, [&](uint32_t colour, size_t first, size_t length) {
      std::memset(indices + first, table.index_of(colour, palette), length);
      return true;
    });
    // All of row y is read, so its filter byte covers nothing unread.
    const bool repeats = repeated && std::memcmp(indices, repeated, w) == 0;
    indices[-1] = repeats ? filter_up : filter_none;
    if (repeats)
      std::memset(indices, 0, w);
    else
      repeated = indices;
  }
  return true;
}

// Each row from its source row's indices, a run of one index at a time.
void expand_indexed_rows_in_place(uint8_t* data, int width, int height, const PngPalette& palette) {
  const size_t w = static_cast<size_t>(width);
  for (size_t y = static_cast<size_t>(height); y-- > 0;) {
    const uint8_t* indices = data + source_row(data, w, y) * (w + 1) + 1;
    uint8_t* row = data + 3 * y * w;
    for (size_t end = w; end > 0;) {
      const uint8_t index = indices[end - 1];
      size_t first = end - 1;
      while (first > 0 && indices[first - 1] == index) --first;
      const uint8_t* rgb = palette.rgb + 3 * index;
      fill_pixels(row + 3 * first, end - first, Color{rgb[0], rgb[1], rgb[2]});
      end = first;
    }
  }
}
