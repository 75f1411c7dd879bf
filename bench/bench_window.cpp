// The time from the Generate key (F5) to the repainted map view in the real
// window on Qt's offscreen platform: the level choice, the finished level,
// the raster, the map picture in the map view's size and the paint. The map
// view is 640 px (the design size) or 896 px (a larger window); the goal is
// one frame, 16 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GAME_Dice.h"
#include "Unit1.h"

namespace fs = std::filesystem;

namespace {

TForm1* window = nullptr;

// A program folder of its own with the built game data, so the window's
// start-up and close leave the build alone.
std::string scratch_program_folder() {
  const fs::path folder = fs::temp_directory_path() / ("bench_window_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Data");
  for (const char* file : {"Kavrel.kvd", "Kavrel.kti", "Kavrel.kts"})
    fs::create_symlink(fs::path(BENCH_PROGRAM_FOLDER) / "Data" / file, folder / "Data" / file);
  return folder.string() + "/";
}

void BM_GenerateKeyToRepaintedMapView(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // The resize rule gives the map view this side: room of side to the right
  // of it and below it, besides its top margin.
  window->resize(512 + side + 24, side + 2 * 24);
  QApplication::processEvents();
  if (window->PaintBox1->width() != side) {
    state.SkipWithError("the map view did not take the side");
    return;
  }
  uint32_t seed = 1;
  for (auto _ : state) {
    rand_seed = seed++ % 50 + 1;  // fixed seeds, the window's random level choice
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(window->GenerateDungeon_Button, &key);
  }
  state.counters["side"] = side;
}
BENCHMARK(BM_GenerateKeyToRepaintedMapView)->Arg(640)->Arg(896)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string folder = scratch_program_folder();
  setenv("DUNGEON_PROGRAM_FOLDER", folder.c_str(), 1);
  QApplication application(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder + "config"));
  auto form = std::make_unique<TForm1>();
  if (!form->started()) return 1;
  form->show();
  window = form.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  form->close();
  form.reset();
  fs::remove_all(folder);
  return 0;
}
