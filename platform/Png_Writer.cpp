#include "Png_Writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "Png_Filter.h"

namespace {

struct Encoding {
  std::string* bytes;
  char error[256];
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::snprintf(encoding->error, sizeof encoding->error, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
  static_cast<Encoding*>(png_get_io_ptr(png))->bytes->append(reinterpret_cast<const char*>(data), length);
}

void on_png_flush(png_structp) {}

// Encodes the picture into encoding->bytes. Holds no C++ objects with
// destructors, as the PNG library leaves it by longjmp on an error. Returns
// false with the reason in encoding->error on failure.
bool encode_png(const Picture& picture, Encoding* encoding) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, encoding, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    std::snprintf(encoding->error, sizeof encoding->error, "the PNG library could not start");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, encoding, on_png_write, on_png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The library tries every filter on every row; the same choice made
  // beforehand is handed to it row by row. The first row is left to the
  // library with every filter allowed, so that it sets up the buffers and
  // the compression it uses for filtered pictures; so is a picture one pixel
  // wide, where it allows fewer filters.
  static constexpr int filter_flags[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                         PNG_FILTER_PAETH};
  const size_t row_bytes = 3 * static_cast<size_t>(picture.width());
  for (int y = 0; y < picture.height(); ++y) {
    if (y > 0 && picture.width() > 1) {
      const int filter = choose_png_filter(picture.row(y), picture.row(y - 1), row_bytes, 3);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, filter_flags[filter]);
    }
    png_write_row(png, picture.row(y));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The PNG library compresses the image data (every row with its filter
// byte) with zlib's default level, a 32 KB window, memory level 8 and the
// strategy for filtered data, and writes it in IDAT chunks of 8 KB of
// compressed bytes, the last one shorter. Only for image data of at most
// 16 KB does it shrink the window and patch the stream's header.
constexpr size_t idat_chunk_bytes = 8192;
constexpr size_t window_kept_above = 16384;

void append_chunk(std::string& bytes, const char (&type)[5], const uint8_t* data, size_t length) {
  const auto append_u32 = [&bytes](uint32_t v) {
    const char be[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    bytes.append(be, 4);
  };
  append_u32(static_cast<uint32_t>(length));
  bytes.append(type, 4);
  bytes.append(reinterpret_cast<const char*>(data), length);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (length > 0) crc = crc32_z(crc, data, length);  // no data pointer means "the initial value" to zlib
  append_u32(static_cast<uint32_t>(crc));
}

// Writes the whole file as the PNG library writes it for a picture of at
// least 2 x 2 pixels with more than 16 KB of image data, choosing and
// applying every row's filter here (the first row's above it reads as
// zeros) instead of in the library's per-row loops.
void encode_png_directly(const Picture& picture, std::string& bytes) {
  const auto width = static_cast<uint32_t>(picture.width()), height = static_cast<uint32_t>(picture.height());
  static constexpr uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  bytes.append(reinterpret_cast<const char*>(signature), sizeof signature);
  const uint8_t header[13] = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                              uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
                              8, PNG_COLOR_TYPE_RGB, 0, 0, 0};
  append_chunk(bytes, "IHDR", header, sizeof header);

  // The stream is ended however the encoding ends, an exception included.
  struct Deflater {
    z_stream z{};
    bool started = false;
    ~Deflater() {
      if (started) deflateEnd(&z);
    }
  } deflater;
  z_stream& z = deflater.z;
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
    throw PngEncodeError("zlib could not start");
  deflater.started = true;
  std::vector<uint8_t> out(idat_chunk_bytes);
  const auto compress = [&](const uint8_t* data, size_t length, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(length);
    for (;;) {
      if (z.avail_out == 0) {
        if (z.next_out != nullptr) append_chunk(bytes, "IDAT", out.data(), out.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
      }
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_END) return;
      if (result != Z_OK && result != Z_BUF_ERROR) throw PngEncodeError("zlib failed to compress the picture");
      if (z.avail_in == 0 && z.avail_out != 0 && flush == Z_NO_FLUSH) return;
    }
  };
  const size_t row_bytes = 3 * static_cast<size_t>(width);
  const std::vector<uint8_t> zeros(row_bytes, 0);
  std::vector<uint8_t> filtered(row_bytes + 1);
  for (int y = 0; y < picture.height(); ++y) {
    const uint8_t* above = y > 0 ? picture.row(y - 1) : zeros.data();
    const int filter = choose_png_filter(picture.row(y), above, row_bytes, 3);
    filtered[0] = static_cast<uint8_t>(filter);
    filter_png_row(filter, picture.row(y), above, row_bytes, 3, filtered.data() + 1);
    compress(filtered.data(), filtered.size(), Z_NO_FLUSH);
  }
  compress(nullptr, 0, Z_FINISH);
  const size_t last = out.size() - z.avail_out;
  if (last > 0) append_chunk(bytes, "IDAT", out.data(), last);
  append_chunk(bytes, "IEND", nullptr, 0);
}

}  // namespace

std::string png_bytes(const Picture& picture) {
  if (picture.width() <= 0 || picture.height() <= 0) throw PngEncodeError("the picture is empty");
  std::string bytes;
  const size_t image_data = static_cast<size_t>(picture.height()) * (3 * static_cast<size_t>(picture.width()) + 1);
  if (picture.width() >= 2 && picture.height() >= 2 && image_data > window_kept_above) {
    encode_png_directly(picture, bytes);
    return bytes;
  }
  Encoding encoding{&bytes, {}};
  if (!encode_png(picture, &encoding)) throw PngEncodeError(encoding.error);
  return bytes;
}

void write_png(const Picture& picture, const std::string& path) {
  std::string bytes;
  try {
    bytes = png_bytes(picture);
  } catch (const PngEncodeError& error) {
    throw FileWriteError("Could not write \"" + path + "\": " + error.what());
  }
  write_whole_file(path, bytes);
}
