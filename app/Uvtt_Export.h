// The finished map as a Universal VTT scene (".uvtt", format 0.3), the file
// virtual tabletops import with its walls, doors and lights; docs/uvtt.md
// describes how the map maps onto it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "Picture.h"

struct UvttOptions {
  bool secret_doors_as_portals = false;  // false: secret doors are wall, as players see them
};

// True when picture can serve as the scene's image: square, with a whole
// number of pixels per map cell.
bool picture_fits_uvtt(const Picture& picture);

// The scene of the current map with picture (which must fit) as its image:
// grid from (0, 0) over the map's cells at the picture's pixels per cell,
// the traced walls, a portal across every door, every light, a dark
// environment. Reads the map only.
nlohmann::ordered_json uvtt_document(const Picture& picture, const UvttOptions& options);

// uvtt_document as the JSON text of a scene file (tab-indented, ending in a
// newline). The picture must fit.
std::string uvtt_text(const Picture& picture, const UvttOptions& options);

// Writes uvtt_text through a temporary file. Throws
// FileWriteError when the write fails or the picture does not fit.
void write_uvtt(const std::string& path, const Picture& picture, const UvttOptions& options);

// The scene file that goes with a PNG file: its ".png" replaced by ".uvtt"
// (appended when the name has no ".png").
std::string uvtt_name_beside(const std::string& png_path);
