// Writes a picture as a PNG file, no alpha, not interlaced. A picture of at
// most 256 colours (a map without grain or area numbers) is written with a
// palette, one index byte per pixel (Png_Palette.h); any other is 8 bits per
// channel RGB, every row with the filter the PNG library would choose for
// it (Png_Filter.h). The image data is compressed with libdeflate, several
// times faster than zlib's default level on grain and faster on flat maps,
// and stored in one IDAT chunk. The image data is made in the picture's own
// storage, so writing a picture takes about its size again only in
// compressed bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Files.h"
#include "Picture.h"

// The picture could not be encoded; the message says why.
struct PngEncodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The bytes of a PNG file.
struct PngBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  std::string_view view() const { return {reinterpret_cast<const char*>(data.get()), size}; }
};

// The picture as the bytes of a PNG file, as write_png writes them. The
// picture's rows are filtered in place while it works and put back before
// it returns, also when it fails, so the picture must not be read meanwhile.
// Throws PngEncodeError for an empty picture or when compression fails.
PngBytes png_bytes(Picture& picture);
// png_bytes for a picture no longer needed: it is released (0 x 0)
// instead of put back.
PngBytes png_bytes_releasing(Picture& picture);

// Writes the picture as a PNG file with write_whole_file (never a partial
// file; devices, pipes and symlinks are written through, not replaced), or
// to standard output when path is "-".
// Throws FileWriteError "Could not write \"<path>\": <reason>".
void write_png(Picture& picture, const std::string& path);
