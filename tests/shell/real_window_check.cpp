// Starts the real program in the X server named by DISPLAY, presses F5 and
// checks by a screen grab that the map view shows a map instead of the
// splash with grid lines one screen pixel wide and evenly spaced, then
// Ctrl+S and checks the PNG file it wrote, then Ctrl+Q.
//   real_window_check PROGRAM_FOLDER WORK_FOLDER [SCALE]
// SCALE is the program's display scaling (QT_SCALE_FACTOR), 1 by default.
// Screenshots of the window are left in the work folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <functional>

#include "grid_lines.h"

namespace {

QString work;

bool fail(const QString& message) {
  std::fprintf(stderr, "FAILED: %s\n", qPrintable(message));
  return false;
}

QString xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start("xdotool", arguments);
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Polls until done() is true or seconds have passed.
bool wait_for(double seconds, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

struct Colours {
  int distinct = 0;
  double coloured = 0;  // share of pixels that are not a shade of grey
};

Colours colours_of(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> seen;
  long coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      seen.insert(pixel);
      if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) ++coloured;
    }
  const long pixels = static_cast<long>(image.width()) * image.height();
  return {static_cast<int>(seen.size()), pixels ? double(coloured) / pixels : 0};
}

// A map in the default tabletop style is mostly blue with many colours; the
// splash is grey text on black.
bool looks_like_a_map(const QImage& image) {
  const Colours found = colours_of(image);
  return found.distinct >= 8 && found.coloured > 0.3;
}

bool looks_like_the_splash(const QImage& image) {
  const Colours found = colours_of(image);
  return found.coloured == 0 && found.distinct >= 2;
}

QImage grab(WId window, const QRect& area = QRect(0, 0, -1, -1)) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(window, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

bool check(const QString& program_folder_given, double scale) {
  const QString program_folder = QDir(program_folder_given).absolutePath();
  // A program folder of its own, with the built game data.
  const QString folder = work + "/program/";
  QDir().mkpath(folder + "Data");
  for (const char* file : {"Kavrel.kvd", "Kavrel.kti", "Kavrel.kts"})
    QFile::link(program_folder + "/Data/" + file, folder + "Data/" + file);

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DUNGEON_PROGRAM_FOLDER", folder);
  environment.insert("XDG_CONFIG_HOME", work + "/config");  // no remembered settings of the user's
  environment.insert("QT_SCALE_FACTOR", QString::number(scale));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(program_folder + "/Dungeon_Generator", {});
  if (!program.waitForStarted(10000)) return fail("the program did not start");
  // A failed check leaves no program behind.
  struct Stop_Program {
    QProcess& program;
    ~Stop_Program() {
      if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
      }
    }
  } stop_program{program};

  QString id;
  wait_for(30, [&] {
    id = xdotool({"search", "--onlyvisible", "--name", "^Kavrel Dungeon Generator$"}).section('\n', 0, 0);
    return !id.isEmpty();
  });
  if (id.isEmpty()) return fail("no window titled \"Kavrel Dungeon Generator\" appeared");
  const WId window = id.toULongLong();
  // The map view in screen pixels: at 512, 24 and 640 wide in window pixels.
  const auto device = [scale](int length) { return qRound(length * scale); };
  const QRect paint_box(device(512), device(24), device(640), device(640));
  const int cell = device(640) / 128;
  const int margin = (device(640) - cell * 128) / 2;
  const QRect map_area = paint_box.adjusted(margin, margin, -margin, -margin);

  QImage before;
  if (!wait_for(20, [&] { return looks_like_the_splash(before = grab(window, paint_box)); })) {
    grab(window).save(work + "/start.png");
    return fail("the map view does not show the splash at start");
  }
  grab(window).save(work + "/splash.png");

  xdotool({"windowfocus", "--sync", id});
  xdotool({"key", "--clearmodifiers", "F5"});
  QImage after;
  if (!wait_for(60, [&] { return looks_like_a_map(after = grab(window, paint_box)); })) {
    grab(window).save(work + "/after_f5.png");
    return fail("after F5 the map view shows no map");
  }
  grab(window).save(work + "/map.png");
  const QString grid = grid_line_problem(grab(window, map_area), 10, cell);
  if (!grid.isEmpty()) return fail("the map's grid: " + grid);

  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  const QDir maps(folder + "Dungeon_Maps");
  QStringList files;
  wait_for(30, [&] {
    files = maps.entryList({"Map_*.png"}, QDir::Files);
    return !files.isEmpty();
  });
  if (files.size() != 1) return fail(QString("Ctrl+S wrote %1 PNG files, not one").arg(files.size()));
  const QImage exported(maps.filePath(files.first()));
  if (exported.size() != QSize(896, 896))
    return fail(QString("the exported map is %1 x %2, not 896 x 896")
                    .arg(exported.width())
                    .arg(exported.height()));
  if (!looks_like_a_map(exported)) return fail("the exported picture shows no map");

  xdotool({"key", "--clearmodifiers", "ctrl+q"});
  if (!program.waitForFinished(20000)) {
    program.kill();
    return fail("Ctrl+Q did not end the program");
  }
  if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
    return fail(QString("the program ended with code %1").arg(program.exitCode()));
  if (!QFile::exists(folder + "Data/Kavrel.kst")) return fail("closing did not run the shutdown");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3 && argc != 4) return fail("usage: real_window_check PROGRAM_FOLDER WORK_FOLDER [SCALE]") ? 0 : 2;
  work = argv[2];
  const double scale = argc == 4 ? QString(argv[3]).toDouble() : 1.0;
  const bool passed = check(argv[1], scale > 0 ? scale : 1.0);
  return passed ? 0 : 1;
}
