// The preset reader of the window's settings panel: any text is read or
// refused with a range error, nothing else.
#include <cstdint>
#include <string>

#include "Presets.h"
#include "Range_Check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    static_cast<void>(parse_preset(std::string(reinterpret_cast<const char*>(data), size)));
  } catch (const RangeError&) {
  }
  return 0;
}
