// The game data loader behind the container: the input is the decoded data,
// packed with valid checksums, so every input reaches the table readers.
#include <cstdint>

#include "GAME_File.h"
#include "GAME_Global.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quiet_engine();
  MemoryStream stream{std::vector<uint8_t>(data, data + size), 0};
  pack_container(stream);
  write_fuzz_file("Data/Fuzz.kvd",
                  std::string_view(reinterpret_cast<const char*>(stream.bytes.data()), stream.bytes.size()));
  data_name = "Fuzz";
  static_cast<void>(load_game_data());
  release_game_data();
  return 0;
}
