// How fast a map is rasterised, composed at 640 and 1920 pixels with and
// without grain, and written as a PNG file; the PNG compression beside
// zlib's default level on the same pictures; a tabletop scene of a whole
// level at 100 pixels per cell.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Cell_Raster.h"
#include "GAME_Dice.h"
#include "GAME_Map.h"
#include "Map_Picture.h"
#include "Map_View.h"
#include "Png_Filter.h"
#include "Png_Writer.h"
#include "Uvtt_Export.h"

namespace {

// A full 128 x 128 map without the generator: a grid of 7 x 7 rooms of
// natural and built floor in walls, joined by doors, each room an area.
void build_sample_map() {
  map_size = 128;
  map_cells.clear();
  stencil_layer.clear();
  mark_layer.clear();
  areas.clear();
  areas.resize_to(0);
  for (int x = 1; x <= 128; ++x)
    for (int y = 1; y <= 128; ++y) map_cells(x, y).block = 5;
  int area = 0;
  for (int rx = 0; rx + 9 <= 128; rx += 9) {
    for (int ry = 0; ry + 9 <= 128; ry += 9) {
      ++area;
      areas.resize_to(area);
      areas[area].kind = area % 3 == 0 ? 1 : 2;
      areas[area].centre_x = rx + 5;
      areas[area].centre_y = ry + 5;
      const int floor = area % 2 == 0 ? 57 : 71;
      for (int x = rx + 1; x <= rx + 9; ++x) {
        for (int y = ry + 1; y <= ry + 9; ++y) {
          MapCell& cell = map_cells(x, y);
          cell.area_index = static_cast<uint8_t>(area);
          const bool wall = x == rx + 1 || x == rx + 9 || y == ry + 1 || y == ry + 9;
          cell.block = static_cast<uint8_t>(wall ? 5 : floor);
          if (wall && (x == rx + 5 || y == ry + 5)) {
            cell.block = static_cast<uint8_t>(floor);
            cell.furniture = furniture::door;
          }
        }
      }
    }
  }
}

void set_options(bool grain) {
  map_options = MapOptions{};
  map_options.flavour_walls = true;
  map_options.grain = grain;
  step_mode_active = false;
}

void BM_CellRasterAndMapPicture(benchmark::State& state) {
  build_sample_map();
  set_options(state.range(1) != 0);
  rand_seed = 1;
  Picture target(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    draw_cell_raster();
    draw_map_picture(target);
    benchmark::DoNotOptimize(target.row(0));
  }
}
BENCHMARK(BM_CellRasterAndMapPicture)
    ->ArgNames({"size", "grain"})
    ->Args({640, 0})
    ->Args({640, 1})
    ->Args({1920, 0})
    ->Args({1920, 1})
    ->Unit(benchmark::kMillisecond);

void BM_CellRaster(benchmark::State& state) {
  build_sample_map();
  set_options(state.range(0) != 0);
  for (auto _ : state) draw_cell_raster();
}
BENCHMARK(BM_CellRaster)->ArgName("grain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WritePng(benchmark::State& state) {
  build_sample_map();
  set_options(state.range(1) != 0);
  rand_seed = 1;
  const int size = static_cast<int>(state.range(0));
  Picture target(size, size);
  draw_cell_raster();
  draw_map_picture(target);
  const std::string path = (std::filesystem::temp_directory_path() / "bench_render.png").string();
  for (auto _ : state) write_png(target, path);
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)
    ->ArgNames({"size", "grain"})
    ->Args({640, 0})
    ->Args({640, 1})
    ->Args({1920, 0})
    ->Args({1920, 1})
    ->Unit(benchmark::kMillisecond);

// The map picture at size with or without grain, the game master's or the
// player's (without area numbers: a handful of colours, so the PNG writer
// indexes it), as the PNG writer gets it.
void draw_sample_picture(Picture& target, int size, bool grain, bool player) {
  build_sample_map();
  set_options(grain);
  map_options.player_map = player;
  rand_seed = 1;
  target.set_size(size, size);
  draw_cell_raster();
  draw_map_picture(target);
}

// The image data compressed by the PNG writer (rows filtered in place,
// libdeflate), with the bytes of the file.
void BM_PngCompression(benchmark::State& state) {
  Picture target;
  draw_sample_picture(target, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  size_t bytes = 0;
  for (auto _ : state) bytes = png_bytes(target).size;
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The picture's RGB rows filtered as the PNG library filters them and
// compressed as it does, with zlib's default level: the figure to beat.
void BM_ZlibDefaultLevel(benchmark::State& state) {
  Picture target;
  draw_sample_picture(target, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  const size_t row_bytes = 3 * static_cast<size_t>(target.width());
  std::vector<uint8_t> data(target.height() * (row_bytes + 1)), zeros(row_bytes, 0);
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
  size_t bytes = 0;
  for (auto _ : state) {
    for (int y = 0; y < target.height(); ++y) {
      const uint8_t* above = y > 0 ? target.row(y - 1) : zeros.data();
      const int filter = choose_png_filter(target.row(y), above, row_bytes, 3);
      uint8_t* at = data.data() + static_cast<size_t>(y) * (row_bytes + 1);
      at[0] = static_cast<uint8_t>(filter);
      filter_png_row(filter, target.row(y), above, row_bytes, 3, at + 1);
    }
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED);
    z.next_in = data.data();
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    bytes = z.total_out;
    deflateEnd(&z);
  }
  state.counters["compressed_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngCompression)
    ->ArgNames({"size", "grain", "player"})
    ->Args({1920, 0, 0})
    ->Args({1920, 1, 0})
    ->Args({1920, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDefaultLevel)
    ->ArgNames({"size", "grain", "player"})
    ->Args({1920, 0, 0})
    ->Args({1920, 1, 0})
    ->Args({1920, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The tabletop scene of the sample level, whose areas fill the whole map:
// its picture at 100 pixels per cell (12800 x 12800), compressed, in base64
// inside the JSON text. CPU time, the goal being under a second.
void BM_SceneOfAWholeLevel(benchmark::State& state) {
  build_sample_map();
  set_options(false);
  draw_cell_raster();
  size_t bytes = 0;
  for (auto _ : state) bytes = uvtt_document({}).dump().size();
  state.counters["scene_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SceneOfAWholeLevel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
