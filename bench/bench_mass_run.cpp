// Mass runs and process start: 20 maps at 896 pixels (the window's random
// level choice, fixed seeds) generated, drawn and written as PNG files
// through the overlapped writer, with and without grain, against writing
// the same 20 pictures alone; and the CPU time of a one-map dungeon-cli
// process; a whole dungeon book. Times are wall clock (real) and the CPU
// time of every thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Dungeon_Book.h"
#include "GAME_Dice.h"
#include "GAME_Global.h"
#include "Generation_Commands.h"
#include "Map_Export.h"
#include "Map_View.h"
#include "Png_Pipeline.h"

namespace fs = std::filesystem;

namespace {

constexpr int mass_maps = 20;
constexpr int mass_size = 896;

const fs::path scratch = fs::temp_directory_path() / "dungeon_bench_mass";

// Starts the engine on the build's data files; files go to a scratch folder.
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

// The folder the maps of one run go to, emptied.
std::string fresh_folder() {
  const fs::path folder = scratch / "maps";
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string() + "/";
}

// Builds map `number` of a run and draws its picture at mass_size.
void build_and_draw(int number, bool grain) {
  rand_seed = static_cast<uint32_t>(number) * 7919u;
  generate_dungeon(0);
  map_options = MapOptions{};
  map_options.grain = grain;
  draw_export_picture(mass_size);
}

void BM_MassRun(benchmark::State& state) {
  if (!load_shipped_data()) return state.SkipWithError("the game data files are not built");
  const bool grain = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = fresh_folder();
    state.ResumeTiming();
    PngPipeline pipeline;
    for (int number = 1; number <= mass_maps; ++number) {
      build_and_draw(number, grain);
      pipeline.write_into(folder, export_picture, local_now(), nullptr);
    }
    pipeline.finish();
  }
  state.SetLabel(std::to_string(mass_maps) + " maps");
}
BENCHMARK(BM_MassRun)->ArgName("grain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same 20 pictures, drawn beforehand, only encoded and written.
void BM_EncodeAlone(benchmark::State& state) {
  if (!load_shipped_data()) return state.SkipWithError("the game data files are not built");
  std::vector<std::unique_ptr<Picture>> pictures;
  for (int number = 1; number <= mass_maps; ++number) {
    build_and_draw(number, state.range(0) != 0);
    pictures.push_back(std::make_unique<Picture>());
    pictures.back()->copy_pixels_from(export_picture);
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = fresh_folder();
    state.ResumeTiming();
    for (const auto& picture : pictures) write_png_into(folder, *picture, local_now());
  }
  state.SetLabel(std::to_string(mass_maps) + " pictures");
}
BENCHMARK(BM_EncodeAlone)->ArgName("grain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One "dungeon-cli generate" process writing one PNG at the default size:
// the reported time is the CPU time (user + system) the process used. It is
// started with posix_spawn, whose child shares this process's memory until
// it runs the program, so copying this large process's page tables is not
// counted as the program's time.
void BM_OneMapProcess(benchmark::State& state) {
  const std::string program = std::string(BENCH_PROGRAM_FOLDER) + "dungeon-cli";
  const std::string png = (scratch / "one.png").string();
  fs::create_directories(scratch);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {program.c_str(), "generate", "--seed", "7", "--level", "3", "--png", png.c_str(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0)
      return state.SkipWithError("dungeon-cli could not be started");
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("dungeon-cli failed");
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    state.SetIterationTime(cpu);
  }
  posix_spawn_file_actions_destroy(&quiet);
  state.SetLabel("CPU time of the process");
}
// This machine's timings scatter from run to run, so five repetitions are
// made and their smallest mean is reported beside the others.
BENCHMARK(BM_OneMapProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// A whole dungeon book of levels 1 to 12: every level built with its
// arrival, its picture at 896 px, map JSON and VTT scene written, then
// dungeon.json and the book page, without grain; a new dungeon seed each
// round. cpu_ms_per_level is the process's CPU time (every thread) per level.
void BM_DungeonBook(benchmark::State& state) {
  if (!load_shipped_data()) {
    state.SkipWithError("the game data is not built");
    return;
  }
  DungeonBookOptions options;
  options.folder = fresh_folder();
  uint32_t seed = 1;
  int levels = 0;
  const std::clock_t cpu_start = std::clock();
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
BENCHMARK(BM_DungeonBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
