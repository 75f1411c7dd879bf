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

// A level watched as it grows: built once as build_level_for builds it,
// which tells the dungeon attempt it accepted, then begun again from that
// attempt and dug one step at a time.
struct SteppedLevel {
  uint64_t id = 0;           // which beginning; the engine holds the steps of the last one
  uint32_t seed = 0;
  int asked_level = 0;
  BuiltLevel built;          // the direct build, which the finished steps must match
  uint32_t attempt_seed = 0;
  int step_count = 0;        // dig steps of the accepted attempt
  int step = 0;              // dig steps made
  int area_count = 0;        // areas built after them
};

// The level of seed and level (as build_level_for), begun again for
// stepping: no dig step made yet.
SteppedLevel begin_stepped_level_for(GeneratorData& data, uint32_t seed, int level);

// One more dig step of stepped (nothing when all are made); the engine is
// made to hold stepped's steps first when another build came since.
void step_level_for(GeneratorData& data, SteppedLevel& stepped);

// Draws the picture of the stepped dungeon as far as it has grown, with the
// generator's working state, at size with options onto export_picture,
// without a draw of the random generator the steps go on from.
void draw_stepped_picture(GeneratorData& data, SteppedLevel& stepped, const MapOptions& options, int size);

// The remaining dig steps and the level's completion: the engine then holds
// the level of the direct build, which the result names as build_level_for's does.
BuiltLevel finish_stepped_level_for(GeneratorData& data, SteppedLevel& stepped);
