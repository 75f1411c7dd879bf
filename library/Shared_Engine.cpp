#include "Shared_Engine.h"

#include <atomic>
#include <utility>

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

}  // namespace

GeneratorData::GeneratorData(std::string folder) : id(next_id()), program_folder(std::move(folder)) {}

std::unique_lock<std::mutex> lock_engine() { return std::unique_lock<std::mutex>(engine_mutex); }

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
  level_table = *data.loaded_levels;
  forget_engine_messages();
  rand_seed = seed;
  engine_level = 0;
  bool built = false;
  try {
    built = build_level(level);
  } catch (...) {
    drop_engine();
    throw;
  }
  if (!built) {
    const std::string reason = format_text("level %d could not be built from seed %u: ",
                                           int(current_level.level_index), seed) +
                               engine_reason("the engine gave no reason");
    drop_engine();
    throw GenerationError(reason);
  }
  const BuiltLevel result{next_id(), int(current_level.level_index), rand_seed};
  // Drawing the raster gives hidden secret doors the floor block around
  // them, as every map the window and the command line show has it. Its
  // random draws (grain) are made again from seed_after for each picture.
  map_options = MapOptions{};
  draw_cell_raster();
  engine_level = result.id;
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
