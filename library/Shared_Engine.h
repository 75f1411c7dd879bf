// The process's one engine, shared by every open generator of the library:
// one lock, the data of the generator that used it last, and the level it
// holds. A generator's call loads its own data again when another
// generator (or a failed build) left the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "GAME_Level.h"
#include "Map_View.h"
#include "Range_Check.h"
#include "Uvtt_Export.h"

// Failures the library reports with their own return codes.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct LevelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct GenerationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One open generator's data: its program folder and the level records as
// loaded, which every build starts from (a build writes its record back).
struct GeneratorData {
  explicit GeneratorData(std::string folder);
  const uint64_t id;
  const std::string program_folder;
  std::optional<CheckedTable<LevelRecord>> loaded_levels;
  std::string last_error;
};

// The engine's lock; every routine below expects it held.
std::unique_lock<std::mutex> lock_engine();

// Loads data's game data into the engine unless it holds it already.
// Throws DataError with the engine's reason.
void use_engine_for(GeneratorData& data);

// What a build leaves for the pictures: the level built and the random
// generator's state right after it, before the raster is drawn (the raster
// and the picture draw from there, as the window and the command line do).
struct BuiltLevel {
  uint64_t id = 0;        // which build; the engine holds the level of the last one
  int level = 0;          // the level record built (the chosen one for level 0)
  uint32_t seed_after = 0;
};

// Builds the level of seed and level (0: the window's random choice) from
// data's level records as loaded, as "dungeon-cli generate --seed --level"
// does. Throws LevelError for a level outside the data and GenerationError
// after a fatal report; then the engine is started again on the next use.
BuiltLevel build_level_for(GeneratorData& data, uint32_t seed, int level);

// Makes the engine hold the level of built again (built from seed and level
// once more when another build came since).
void hold_level(GeneratorData& data, const BuiltLevel& built, uint32_t seed, int level);

// Draws the map picture of the held level at size (moved to a multiple of
// the map size) with options, from the random state after the build, onto
// export_picture.
void draw_held_picture(const BuiltLevel& built, const MapOptions& options, int size);
