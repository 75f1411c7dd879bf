#include "Shared_Engine.h"

#include <pthread.h>

#include <atomic>
#include <utility>
#include <vector>

#include "Cell_Raster.h"
#include "Engine_Reports.h"
#include "GAME_Dice.h"
#include "GAME_Embedding.h"
#include "GAME_Global.h"
#include "GAME_Map.h"
#include "Generation_Commands.h"
#include "Map_Export.h"

namespace {

std::mutex engine_mutex;
uint64_t engine_owner = 0;  // id of the generator whose data is loaded, 0 none
uint64_t engine_level = 0;  // id of the build the engine holds, 0 none

uint64_t next_id() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// After a fatal report or an exception the engine's tables are not to be
// trusted: the next use starts it again.
void drop_engine() {
  shutting_down = false;
  error_flag = false;
  engine_owner = 0;
  engine_level = 0;
}

// Runs a part of a build, which returns false when the engine stopped it
// (a fatal report). An exception or a stop drops the engine; a stop comes
// back as GenerationError, its message what() and the engine's reason.
template <class Part, class What>
void run_build_part(Part part, What what) {
  bool done = false;
  try {
    done = part();
  } catch (...) {
    drop_engine();
    throw;
  }
  if (!done) {
    const std::string reason = what() + engine_reason("the engine gave no reason");
    drop_engine();
    throw GenerationError(reason);
  }
}

// A build from seed starts on the level table as the game data loaded it,
// with no messages of earlier builds and no level held.
void start_build(const GeneratorData& data, uint32_t seed) {
  level_table = *data.loaded_levels;
  forget_engine_messages();
  rand_seed = seed;
  engine_level = 0;
}

// The finished level of build becomes the one the engine holds. Drawing the
// raster gives hidden secret doors the floor block around them, as every
// map the window and the command line show has it. Its random draws (grain)
// are made again from seed_after for each picture.
void hold_finished_level(const BuiltLevel& built) {
  map_options = MapOptions{};
  draw_cell_raster();
  engine_level = built.id;
}

}  // namespace

GeneratorData::GeneratorData(std::string folder) : id(next_id()), program_folder(std::move(folder)) {}

// A process forked while another thread is inside the engine would get
// the engine half way through that call, and its lock held by no thread
// of its own for ever. fork() therefore waits until the engine is free and
// holds its lock across, which parent and child then let go.
std::unique_lock<std::mutex> lock_engine() {
  static const int fork_guard = pthread_atfork([] { engine_mutex.lock(); }, [] { engine_mutex.unlock(); },
                                               [] { engine_mutex.unlock(); });
  if (fork_guard != 0) throw std::runtime_error("the engine's fork guard could not be set up");
  return std::unique_lock<std::mutex>(engine_mutex);
}

void use_engine_for(GeneratorData& data) {
  if (engine_owner == data.id) return;
  drop_engine();
  housekeeping_files = false;
  collect_engine_messages();
  forget_engine_messages();
  set_warning_handler([](const std::string&) {});
  if (!start_generator(data.program_folder)) {
    const std::string reason = engine_reason("the game data could not be loaded");
    drop_engine();
    throw DataError(reason);
  }
  if (!data.loaded_levels) data.loaded_levels = level_table;
  engine_owner = data.id;
}

BuiltLevel build_level_for(GeneratorData& data, uint32_t seed, int level) {
  use_engine_for(data);
  if (level != 0 && !level_in_data(level)) throw LevelError(format_text("level %d is not in the game data", level));
  start_build(data, seed);
  run_build_part([&] { return build_level(level); },
                 [&] { return format_text("level %d could not be built from seed %u: ", int(current_level.level_index), seed); });
  const BuiltLevel result{next_id(), int(current_level.level_index), rand_seed};
  hold_finished_level(result);
  return result;
}

void hold_level(GeneratorData& data, const BuiltLevel& built, uint32_t seed, int level) {
  use_engine_for(data);
  if (engine_level == built.id) return;
  const BuiltLevel again = build_level_for(data, seed, level);
  engine_level = built.id;
  if (again.level != built.level || again.seed_after != built.seed_after)
    throw std::logic_error("the level came out differently when built again");
}

void draw_held_picture(const BuiltLevel& built, const MapOptions& options, int size) {
  rand_seed = built.seed_after;
  map_options = options;
  step_mode_active = false;
  draw_cell_raster();
  draw_export_picture(picture_size_for_map(size));
}

namespace {

// Begins stepped's level again and makes its steps so far: the engine then
// holds stepped.
void redo_steps(GeneratorData& data, SteppedLevel& stepped) {
  use_engine_for(data);
  start_build(data, stepped.seed);
  run_build_part(
      [&] {
        if (!begin_stepped_level(stepped.asked_level, stepped.attempt_seed)) return false;
        for (int step = 0; step < stepped.step; ++step) dig_next_step(1);
        return !shutting_down;
      },
      [] { return std::string("the level could not be begun again for its steps: "); });
  engine_level = stepped.id;
}

void hold_steps(GeneratorData& data, SteppedLevel& stepped) {
  use_engine_for(data);
  if (engine_level != stepped.id) redo_steps(data, stepped);
}

}  // namespace

SteppedLevel begin_stepped_level_for(GeneratorData& data, uint32_t seed, int level) {
  SteppedLevel stepped;
  stepped.seed = seed;
  stepped.asked_level = level;
  stepped.built = build_level_for(data, seed, level);
  stepped.attempt_seed = static_cast<uint32_t>(current_level.creation_seed);
  stepped.step_count = dungeon.dig_step;
  stepped.id = next_id();
  redo_steps(data, stepped);
  return stepped;
}

void step_level_for(GeneratorData& data, SteppedLevel& stepped) {
  hold_steps(data, stepped);
  run_build_part(
      [&] {
        if (stepped.step < stepped.step_count && dig_next_step(1)) ++stepped.step;
        return !shutting_down;
      },
      [] { return std::string("a dig step failed: "); });
  stepped.area_count = dungeon.area_counter - 1;
}

void draw_stepped_picture(GeneratorData& data, SteppedLevel& stepped, const MapOptions& options, int size) {
  hold_steps(data, stepped);
  // The raster gives secret doors (of the templates built so far) the floor
  // block around them; the dungeon still growing keeps its own blocks.
  struct KeptBlock {
    int x, y;
    uint8_t block;
  };
  std::vector<KeptBlock> kept_blocks;
  for (int x = 1; x <= map_size; ++x)
    for (int y = 1; y <= map_size; ++y)
      if (map_cells(x, y).furniture == furniture::door_secret) kept_blocks.push_back({x, y, map_cells(x, y).block});
  const uint32_t kept_seed = rand_seed;
  map_options = options;
  step_mode_active = true;
  draw_cell_raster();
  draw_export_picture(picture_size_for_map(size));
  step_mode_active = false;
  rand_seed = kept_seed;
  for (const KeptBlock& kept : kept_blocks) write_block(kept.x, kept.y, kept.block);
}

BuiltLevel finish_stepped_level_for(GeneratorData& data, SteppedLevel& stepped) {
  hold_steps(data, stepped);
  engine_level = 0;
  run_build_part([&] { return finish_stepped_level(stepped.seed); },
                 [] { return std::string("the stepped level could not be finished: "); });
  if (int(current_level.level_index) != stepped.built.level || rand_seed != stepped.built.seed_after)
    throw std::logic_error("the stepped level came out differently from the level of its seed");
  stepped.step = stepped.step_count;
  stepped.area_count = dungeon.area_counter - 1;
  hold_finished_level(stepped.built);
  return stepped.built;
}
