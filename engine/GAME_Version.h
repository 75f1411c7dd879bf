// The program's version and the maps revision.
//
// The maps revision counts the changes of the maps the generator builds: two
// builds with the same revision make the same map of every seed and level,
// whatever their program versions. It is raised by one with every change of
// the random draws or of the builders, in the same commit that refreshes
// tests/golden/seed_catalogue.txt; the seed catalogue's test refuses a
// catalogue whose maps changed while the revision stayed.
#pragma once

#include <string>

inline constexpr int maps_revision = 2;

// The program version of the build, e.g. "1.0".
const char* program_version();

// The one line "--version" prints, e.g. "dungeon-cli 1.0 (maps revision 1)".
std::string version_text(const std::string& program_name);
