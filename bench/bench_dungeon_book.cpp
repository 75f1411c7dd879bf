// The dungeon book: a whole dungeon of levels 1 to 12 built level by level
// with its arrivals, each level's picture at 896 px, map JSON and VTT scene
// written, then dungeon.json and the book page, without grain. Reports the
// CPU time per level (all threads) beside the wall time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "Dungeon_Book.h"
#include "GAME_Global.h"
#include "Generation_Commands.h"

namespace fs = std::filesystem;

namespace {

const fs::path scratch = fs::temp_directory_path() / "dungeon_bench_book";

bool load_shipped_data() {
  static const bool loaded = [] {
    setenv("DUNGEON_PROGRAM_FOLDER", BENCH_PROGRAM_FOLDER, 1);
    set_message_box_handler([](const std::string& text) { std::cerr << text << "\n"; });
    const bool ok = start_generator();
    fs::create_directories(scratch);
    program_folder = scratch.string() + "/";
    return ok;
  }();
  return loaded;
}

void BM_DungeonBook(benchmark::State& state) {
  if (!load_shipped_data()) {
    state.SkipWithError("the game data is not built");
    return;
  }
  DungeonBookOptions options;
  options.folder = (scratch / "book").string() + "/";
  uint32_t seed = 1;
  int levels = 0;
  const std::clock_t cpu_start = std::clock();  // CPU time of every thread of the process
  for (auto _ : state) {
    options.seed = seed++;
    const DungeonBookResult result =
        write_dungeon_book(options, [](int, const std::vector<std::string>&) { return true; });
    if (result.failed) state.SkipWithError("a level could not be built");
    levels += result.levels_built;
  }
  const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  state.counters["levels"] = levels;
  state.counters["cpu_ms_per_level"] = levels > 0 ? cpu_ms / levels : 0;
}
BENCHMARK(BM_DungeonBook)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
