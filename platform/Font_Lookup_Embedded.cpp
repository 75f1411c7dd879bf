#include "Font_Lookup.h"

#include <filesystem>
#include <stdexcept>

// The page's build embeds the desktop's font file for each family the
// pictures use as /fonts/<family>.ttf, so that glyphs match the desktop's.
std::string font_file_for(const std::string& family) {
  const std::string file = "/fonts/" + family + ".ttf";
  if (!std::filesystem::exists(file)) throw std::runtime_error("No font found for \"" + family + "\"");
  return file;
}
