#include "Png_Writer.h"

#include <libdeflate.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Png_Filter.h"
#include "Png_Palette.h"

namespace {

constexpr size_t bytes_per_pixel = 3;
constexpr uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint8_t color_type_rgb = 2, color_type_indexed = 3;
// libdeflate's level by the picture. Flat maps (filtered, mostly zero
// bytes) take level 7: about two thirds of the time of zlib's default level
// and within a percent of its size (level 8 is smaller still but slower
// than zlib there). Grainy pictures take level 4: a sixth of zlib's time
// and a tenth smaller; higher levels gain little there at several times
// the time. Indexed pictures take level 7 too: their rows are mostly runs
// and repeated rows, and levels 4 to 8 take about the same time on them,
// level 7 giving the smallest files.
constexpr int flat_level = 7, grainy_level = 4, indexed_level = 7;

// True when at most one byte in eight of the image data is not zero.
bool is_flat(const uint8_t* data, size_t length) {
  size_t non_zero = 0;
  for (size_t i = 0; i < length; ++i) non_zero += data[i] != 0;
  return non_zero <= length / 8;
}
constexpr size_t largest_chunk = std::numeric_limits<int32_t>::max();

void put_u32(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v >> 24);
  at[1] = uint8_t(v >> 16);
  at[2] = uint8_t(v >> 8);
  at[3] = uint8_t(v);
}

// Writes a chunk's length and type at at, its data already following them,
// and its CRC after the data; returns the end of the chunk.
uint8_t* close_chunk(uint8_t* at, const char (&type)[5], size_t length) {
  put_u32(at, static_cast<uint32_t>(length));
  std::memcpy(at + 4, type, 4);
  const uint32_t crc = libdeflate_crc32(0, at + 4, 4 + length);
  put_u32(at + 8 + length, crc);
  return at + 12 + length;
}

// Turns the rows at data (height rows of row_bytes, with one spare byte per
// row after them) into the PNG image data in place: every row preceded by
// its filter byte, filtered with the filter choose_png_filter picks. Goes
// from the bottom row up, so each row's filter reads the unfiltered row
// above it, and a row's new place never covers the row above.
void filter_rows_in_place(uint8_t* data, size_t row_bytes, int height) {
  std::vector<uint8_t> filtered(row_bytes);
  const std::vector<uint8_t> zeros(row_bytes, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = data + static_cast<size_t>(y) * row_bytes;
    const uint8_t* above = y > 0 ? row - row_bytes : zeros.data();
    const int filter = choose_png_filter(row, above, row_bytes, bytes_per_pixel);
    filter_png_row(filter, row, above, row_bytes, bytes_per_pixel, filtered.data());
    uint8_t* out = data + static_cast<size_t>(y) * (row_bytes + 1);
    out[0] = static_cast<uint8_t>(filter);
    std::memcpy(out + 1, filtered.data(), row_bytes);
  }
}

// The inverse of filter_rows_in_place, from the top row down.
void unfilter_rows_in_place(uint8_t* data, size_t row_bytes, int height) {
  std::vector<uint8_t> filtered(row_bytes);
  const std::vector<uint8_t> zeros(row_bytes, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = data + static_cast<size_t>(y) * (row_bytes + 1);
    const int filter = in[0];
    std::memcpy(filtered.data(), in + 1, row_bytes);
    uint8_t* row = data + static_cast<size_t>(y) * row_bytes;
    unfilter_png_row(filter, filtered.data(), y > 0 ? row - row_bytes : zeros.data(), row_bytes, bytes_per_pixel, row);
  }
}

struct Compressor {
  explicit Compressor(int level) : c(libdeflate_alloc_compressor(level)) {}
  ~Compressor() { libdeflate_free_compressor(c); }
  libdeflate_compressor* c;
};

// What the header says of the image data, and the palette of an indexed one.
struct ImageFormat {
  int width, height;
  const PngPalette* palette;  // null for RGB
};

// The whole file around the compressed image data: signature, header, the
// palette of an indexed picture, one IDAT chunk, IEND. The buffer is
// allocated for the worst case but only the pages written are ever touched.
PngBytes encode(const uint8_t* image_data, size_t length, const ImageFormat& format) {
  const int level = format.palette ? indexed_level : is_flat(image_data, length) ? flat_level : grainy_level;
  const Compressor compressor(level);
  if (!compressor.c) throw PngEncodeError("libdeflate could not start");
  const size_t bound = libdeflate_zlib_compress_bound(compressor.c, length);
  const size_t palette_bytes = format.palette ? 3 * static_cast<size_t>(format.palette->size) : 0;
  const size_t header_end = sizeof signature + 25, palette_end = header_end + (format.palette ? 12 + palette_bytes : 0),
               data_start = palette_end + 8, trailer = 4 + 12;
  if (bound > largest_chunk) throw PngEncodeError("the picture is too large");
  PngBytes png;
  png.data.reset(new uint8_t[data_start + bound + trailer]);
  uint8_t* out = png.data.get();
  std::memcpy(out, signature, sizeof signature);
  uint8_t* header = out + sizeof signature;
  put_u32(header + 8, static_cast<uint32_t>(format.width));
  put_u32(header + 12, static_cast<uint32_t>(format.height));
  const uint8_t bit_depth = static_cast<uint8_t>(format.palette ? format.palette->bit_depth : 8);
  const uint8_t rest[5] = {bit_depth, format.palette ? color_type_indexed : color_type_rgb, 0, 0, 0};
  std::memcpy(header + 16, rest, sizeof rest);
  close_chunk(header, "IHDR", 13);
  if (format.palette) {
    std::memcpy(out + header_end + 8, format.palette->rgb, palette_bytes);
    close_chunk(out + header_end, "PLTE", palette_bytes);
  }
  const size_t compressed = libdeflate_zlib_compress(compressor.c, image_data, length, out + data_start, bound);
  if (compressed == 0) throw PngEncodeError("libdeflate failed to compress the picture");
  uint8_t* end = close_chunk(out + palette_end, "IDAT", compressed);
  end = close_chunk(end, "IEND", 0);
  png.size = static_cast<size_t>(end - out);
  return png;
}

// The image data is indexed when the picture has at most 256 colours, RGB
// with filtered rows otherwise.
PngBytes encode_in_place(Picture& picture, bool keep) {
  if (picture.width() <= 0 || picture.height() <= 0) throw PngEncodeError("the picture is empty");
  const int width = picture.width(), height = picture.height();
  const size_t row_bytes = bytes_per_pixel * static_cast<size_t>(width);
  uint8_t* data = picture.with_row_room();
  PngPalette palette;
  const bool indexed = index_rows_in_place(data, width, height, palette);
  if (!indexed) filter_rows_in_place(data, row_bytes, height);
  // The rows are put back however the encoding ends.
  struct Restore {
    Picture& picture;
    uint8_t* data;
    const PngPalette* palette;
    bool keep;
    ~Restore() {
      if (!keep) {
        picture.release();
        return;
      }
      if (palette)
        expand_indexed_rows_in_place(data, picture.width(), picture.height(), *palette);
      else
        unfilter_rows_in_place(data, bytes_per_pixel * static_cast<size_t>(picture.width()), picture.height());
      picture.end_row_room();
    }
  } restore{picture, data, indexed ? &palette : nullptr, keep};
  const size_t row_length = indexed ? indexed_row_bytes(width, palette) : row_bytes;
  return encode(data, static_cast<size_t>(height) * (row_length + 1), ImageFormat{width, height, restore.palette});
}

}  // namespace

PngBytes png_bytes(Picture& picture) { return encode_in_place(picture, true); }

PngBytes png_bytes_releasing(Picture& picture) { return encode_in_place(picture, false); }

void write_png(Picture& picture, const std::string& path) {
  PngBytes bytes;
  try {
    bytes = png_bytes(picture);
  } catch (const PngEncodeError& error) {
    throw FileWriteError("Could not write \"" + path + "\": " + error.what());
  }
  write_output_file(path, bytes.view());
}
