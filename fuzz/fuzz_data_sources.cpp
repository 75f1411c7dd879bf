// The data compiler's source readers: the first byte picks the reader, the
// rest is its text. Bad text is a SourceError naming the file and line.
#include <cstdint>
#include <string_view>

#include "content_reader.h"
#include "level_reader.h"
#include "portal_reader.h"
#include "source_error.h"
#include "template_reader.h"
#include "text_store_reader.h"
#include "tile_source_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const DataNames names{{"sp_one", "vt_two"}, {"co_one"}};
  try {
    switch (data[0] % 6) {
      case 0: static_cast<void>(read_text_store(text, "texts.txt")); break;
      case 1: static_cast<void>(read_level(text, "level.toml", names)); break;
      case 2: static_cast<void>(read_template(text, "template.toml")); break;
      case 3: static_cast<void>(read_contents(text, "contents.toml", names)); break;
      case 4: static_cast<void>(read_portals(text, "portals.toml", names)); break;
      default: static_cast<void>(read_tile_source(text, "tiles.toml", 1, 1, 1)); break;
    }
  } catch (const SourceError&) {
  }
  return 0;
}
