// The preset reader of the window's settings panel: any text is read or
// refused naming the file, nothing else.
#include <cstdint>
#include <string>

#include "GAME_File.h"
#include "Presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    static_cast<void>(parse_preset(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt"));
  } catch (const FileRefusal&) {
  }
  return 0;
}
