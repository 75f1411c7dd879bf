// Writes a picture as a PNG file: 8 bits per channel RGB, no alpha, not
// interlaced, the PNG library's default compression. Pictures with more than
// 16 KB of image data are filtered, compressed and cut into chunks here,
// byte for byte as the library does it, without its per-row loops; smaller
// ones go through the library.
#pragma once

#include <stdexcept>
#include <string>

#include "Files.h"
#include "Picture.h"

// The picture could not be encoded; the message says why.
struct PngEncodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The picture as the bytes of a PNG file, as write_png writes them. Throws
// PngEncodeError for an empty picture or when the PNG library fails.
std::string png_bytes(const Picture& picture);

// Writes the picture as a PNG file with write_whole_file (never a partial
// file; devices, pipes and symlinks are written through, not replaced).
// Throws FileWriteError "Could not write \"<path>\": <reason>".
void write_png(const Picture& picture, const std::string& path);
