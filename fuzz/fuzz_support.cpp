/*
 * Makes one scratch program folder per fuzzing process, named by its process id and holding Data/,
 * under /dev/shm when that is a directory, else the temporary directory; write_fuzz_file puts
 * inputs there and quiet_engine points the engine's folders at it.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GAME_Global.h"

namespace fs = std::filesystem;

const std::string& fuzz_program_folder() {
  static const std::string folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path made = base / ("dungeon_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(made / "Data");
    return made.string() + "/";
  }();
  return folder;
}

void write_fuzz_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(fuzz_program_folder() + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void quiet_engine() {
  program_folder = fuzz_program_folder();
  user_folder = program_folder;
  shutting_down = false;
  set_message_box_handler([](const std::string&) {});
}
