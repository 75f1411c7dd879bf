// The data file's container as found on disk: any bytes are either decoded
// or refused, within the size caps.
#include <cstdint>

#include "GAME_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream stream{std::vector<uint8_t>(data, data + size), 0};
  try {
    unpack_container(stream);
  } catch (const StreamReadError&) {
    return 0;  // shorter than lead and trailer
  }
  static_cast<void>(container_defect());
  return 0;
}
