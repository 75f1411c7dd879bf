#include "GAME_Version.h"

// DUNGEON_PROGRAM_VERSION is set by the build from the project's version.
const char* program_version() { return DUNGEON_PROGRAM_VERSION; }

std::string version_text(const std::string& program_name) {
  return program_name + " " + program_version() + " (maps revision " + std::to_string(maps_revision) + ")";
}
