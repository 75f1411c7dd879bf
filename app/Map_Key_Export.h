// The key of the map on show as a page of its own: the book page of one
// level, beside the map's PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Writes the key page of the current map to key_path: the picture png_path
// (addressed relative to the page's folder, so the two move together) of
// picture_size pixels, and one entry per numbered area. seed and
// dungeon_seed as for map_json. Throws FileWriteError when the write fails.
void write_map_key(const std::string& key_path, const std::string& png_path, int picture_size, uint32_t seed,
                   std::optional<uint32_t> dungeon_seed = std::nullopt);

// The key page that goes with a PNG file: its ".png" replaced by ".html".
std::string key_name_beside(const std::string& png_path);
