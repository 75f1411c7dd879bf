// The C library natively: one level through dg_generate with every layer
// and record read out, the window's random level choice, two passes through
// the seeds 1..50, after the game data is loaded and one level built.
// bench_library.py sets the Python module beside it on the same levels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "dungen.h"

namespace {

void read_level(const dg_map* map) {
  dg_map_info info = {sizeof info};
  dg_map_info_get(map, &info);
  std::vector<uint8_t> cells(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
  for (const dg_layer layer : {DG_LAYER_BLOCK, DG_LAYER_AREA, DG_LAYER_AREA_KIND, DG_LAYER_FURNITURE,
                               DG_LAYER_FURNITURE_STATE, DG_LAYER_DOOR}) {
    dg_map_layer(map, layer, cells.data(), cells.size(), 0);
    benchmark::DoNotOptimize(cells.data());
  }
  dg_area area = {sizeof area};
  dg_door door = {sizeof door};
  dg_portal portal = {sizeof portal};
  dg_furniture furniture = {sizeof furniture};
  for (int i = 0; i < info.area_count; ++i) dg_map_area(map, i, &area);
  for (int i = 0; i < info.door_count; ++i) dg_map_door(map, i, &door);
  for (int i = 0; i < info.portal_count; ++i) dg_map_portal(map, i, &portal);
  for (int i = 0; i < info.furniture_count; ++i) dg_map_furniture(map, i, &furniture);
  benchmark::DoNotOptimize(&furniture);
}

constexpr uint32_t seed_count = 50;

void BM_LevelNative(benchmark::State& state) {
  dg_generator* generator = nullptr;
  dg_map* warm = nullptr;
  if (dg_open(BENCH_PROGRAM_FOLDER, &generator) != DG_OK ||
      dg_generate(generator, seed_count, 0, nullptr, &warm) != DG_OK) {
    state.SkipWithError(dg_last_error(generator));
    dg_close(generator);
    return;
  }
  dg_map_free(warm);
  uint32_t seed = 0;
  for (auto _ : state) {
    dg_map* map = nullptr;
    if (dg_generate(generator, 1 + seed++ % seed_count, 0, nullptr, &map) != DG_OK) {
      state.SkipWithError(dg_last_error(generator));
      break;
    }
    read_level(map);
    dg_map_free(map);
  }
  dg_close(generator);
}
BENCHMARK(BM_LevelNative)->Unit(benchmark::kMillisecond)->Iterations(2 * seed_count);

}  // namespace

BENCHMARK_MAIN();
