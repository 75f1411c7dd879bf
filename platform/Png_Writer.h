// Writes a picture as a PNG file: 8 bits per channel RGB, no alpha, not
// interlaced, the PNG library's default compression.
#pragma once

#include <string>

#include "Files.h"
#include "Picture.h"

// The PNG file of the picture. Throws FileWriteError "Could not write
// \"<path>\": <reason>" when the picture cannot be encoded.
std::string png_file_bytes(const Picture& picture, const std::string& path);

// Writes the picture as a PNG file with write_whole_file (never a partial
// file; devices, pipes and symlinks are written through, not replaced).
void write_png(const Picture& picture, const std::string& path);
