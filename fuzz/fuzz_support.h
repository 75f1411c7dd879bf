// Shared by the fuzz targets: a scratch program folder for the loaders
// (they read files by name) and a quiet engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A program folder of this process under /dev/shm (or /tmp), with Data/.
const std::string& fuzz_program_folder();
// Writes bytes to fuzz_program_folder() + name.
void write_fuzz_file(const std::string& name, std::string_view bytes);
// Sets program_folder and user_folder to the scratch folder and silences
// the engine's message box; call once per input.
void quiet_engine();
