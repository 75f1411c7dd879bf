#include "Png_Palette.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Picture.h"

// Pixel i (row y, column x) keeps its RGB bytes at 3 i and gets its index at
// y (width + 1) + 1 + x, never after the first byte of pixel i + 1 (packed
// indices lie before that still), and row y's filter byte goes just before
// its indices: indexing from the first pixel on reads every pixel before its
// bytes are covered, and expanding from the last pixel back reads every
// index before its byte is covered.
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

int bit_depth_for(int colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// Writes index into the length pixels from first on of a row packed at
// depth bits per index. A byte is set whole by the first pixel it holds, so
// no bit of what lay there before stays, and the bits after a row's last
// pixel are zero.
void put_run(uint8_t* row, size_t first, size_t length, unsigned index, int depth) {
  const size_t per_byte = 8 / static_cast<size_t>(depth);
  size_t x = first;
  const size_t end = first + length;
  for (; x < end && x % per_byte != 0; ++x) row[x / per_byte] |= static_cast<uint8_t>(index << (8 - depth * static_cast<int>(x % per_byte + 1)));
  const size_t whole = (end - x) / per_byte;
  std::memset(row + x / per_byte, index * (255u / ((1u << depth) - 1)), whole);  // the index in every slot
  x += whole * per_byte;
  if (x < end) row[x / per_byte] = 0;
  for (; x < end; ++x) row[x / per_byte] |= static_cast<uint8_t>(index << (8 - depth * static_cast<int>(x % per_byte + 1)));
}

// Unpacks rows packed at depth bits per index into rows of 8-bit indices,
// each after its filter byte, from the last index back: an index never lies
// before the packed byte it comes from.
void unpack_rows(uint8_t* data, size_t width, size_t height, int depth) {
  const size_t packed = (width * static_cast<size_t>(depth) + 7) / 8, per_byte = 8 / static_cast<size_t>(depth);
  const unsigned mask = (1u << depth) - 1;
  for (size_t y = height; y-- > 0;) {
    const uint8_t* in = data + y * (packed + 1);
    uint8_t* out = data + y * (width + 1);
    const uint8_t filter = in[0];
    for (size_t b = packed; b-- > 0;) {
      const unsigned byte = in[1 + b];
      for (size_t k = per_byte; k-- > 0;) {
        const size_t x = b * per_byte + k;
        if (x < width) out[1 + x] = static_cast<uint8_t>((byte >> (8 - depth * static_cast<int>(k + 1))) & mask);
      }
    }
    out[0] = filter;
  }
}

}  // namespace

size_t indexed_row_bytes(int width, const PngPalette& palette) {
  return (static_cast<size_t>(width) * static_cast<size_t>(palette.bit_depth) + 7) / 8;
}

// The colours are gathered first, reading only, so a picture of more colours
// costs one read up to its 257th colour. Rows equal to the row above get the
// up filter (all zeros): deflate finds runs of zeros at once, while a
// repeated row lies beyond the reach of its quick match search. Other rows
// have no filter, which suits indices.
bool index_rows_in_place(uint8_t* data, int width, int height, PngPalette& palette) {
  const size_t w = static_cast<size_t>(width);
  ColourTable table;
  palette.size = 0;
  const size_t row_rgb = 3 * w;
  const auto gather = [&](uint32_t colour, size_t, size_t) { return table.index_of(colour, palette) >= 0; };
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* pixels = data + y * row_rgb;
    if (y > 0 && std::memcmp(pixels, pixels - row_rgb, row_rgb) == 0) continue;
    if (!visit_runs(pixels, w, gather)) return false;
  }
  palette.bit_depth = bit_depth_for(palette.size);
  const size_t row_bytes = indexed_row_bytes(width, palette);
  const uint8_t* repeated = nullptr;  // the indices of the last row without a filter
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    uint8_t* indices = data + y * (row_bytes + 1) + 1;
    const uint8_t* pixels = data + y * row_rgb;
    // The row above's pixels still stand when the image data so far ends
    // before them; a row equal to them needs no indices.
    const bool above_stands = y > 0 && y * (row_bytes + 1) <= (y - 1) * row_rgb;
    bool repeats = above_stands && std::memcmp(pixels, pixels - row_rgb, row_rgb) == 0;
    if (!repeats) {
      visit_runs(pixels, w, [&](uint32_t colour, size_t first, size_t length) {
        put_run(indices, first, length, static_cast<unsigned>(table.index_of(colour, palette)), palette.bit_depth);
        return true;
      });
      repeats = repeated && std::memcmp(indices, repeated, row_bytes) == 0;
    }
    // All of row y is read, so its filter byte covers nothing unread.
    indices[-1] = repeats ? filter_up : filter_none;
    if (repeats)
      std::memset(indices, 0, row_bytes);
    else
      repeated = indices;
  }
  return true;
}

// Each row a copy of the row below when that one repeats it, otherwise from
// its source row's indices, a run of one index at a time.
void expand_indexed_rows_in_place(uint8_t* data, int width, int height, const PngPalette& palette) {
  const size_t w = static_cast<size_t>(width);
  if (palette.bit_depth < 8) unpack_rows(data, w, static_cast<size_t>(height), palette.bit_depth);
  bool below_repeats = false;
  for (size_t y = static_cast<size_t>(height); y-- > 0;) {
    const size_t source = source_row(data, w, y);
    uint8_t* row = data + 3 * y * w;
    const bool copy = below_repeats;
    below_repeats = source != y;
    if (copy) {
      std::memcpy(row, row + 3 * w, 3 * w);
      continue;
    }
    const uint8_t* indices = data + source * (w + 1) + 1;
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
