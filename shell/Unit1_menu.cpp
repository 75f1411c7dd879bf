// The map view's right-click menu: "Copy map" (also Ctrl+C), "Export as..."
// and "Open export folder".
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>

#include "Map_Json.h"
#include "Export_Commands.h"
#include "Files.h"
#include "GAME_Map.h"
#include "Map_View.h"
#include "Unit1.h"

// Both map entries need a built map (map_size not 0) and an empty status. "Export as..." also
// follows the enabled state of the export button.
void TForm1::ShowMapMenu(const QPoint& where) {
  QMenu menu(this);
  const bool map = map_size != 0 && state.status.empty();
  QAction* copy = menu.addAction("Copy map", [this] { CopyMap(); });
  // The shortcut is shown beside the entry. Ctrl+C outside the menu is handled by FormKeyDown.
  copy->setShortcut(QKeySequence("Ctrl+C"));
  copy->setEnabled(map);
  menu.addAction("Export as...", [this] { ExportAs(); })->setEnabled(map && ExportMap_Button->isEnabled());
  menu.addAction("Open export folder", [this] { OpenExportFolder_ButtonClick(); })
      ->setEnabled(OpenExportFolder_Button->isEnabled());
  menu.exec(where);
}

void TForm1::CopyMap() {
  // A width of 0 means no picture has been drawn yet.
  if (display_picture.width() == 0) return;
  // The QImage only wraps display_picture's bytes, at 3 bytes a pixel with no row padding: a
  // 640-wide picture has 1920-byte rows. copy() gives the clipboard an image of its own.
  const QImage picture(display_picture.bytes().data(), display_picture.width(), display_picture.height(),
                       display_picture.width() * 3, QImage::Format_RGB888);
  QApplication::clipboard()->setImage(picture.copy());
  state.notice = "Copied the map, " + std::to_string(display_picture.width()) + " x " +
                 std::to_string(display_picture.height());
  show_state();
}

void TForm1::ExportAs() {
  if (map_size == 0) return;
  const QString png = "PNG picture (*.png)", json = "Map JSON (*.json)", scene = "VTT scene (*.dd2vtt)";
  QString filter = png;
  // filter goes in as the preselected type and comes back as the type the user picked.
  const QString chosen = QFileDialog::getSaveFileName(this, "Export as", QString::fromStdString(export_folder()),
                                                      png + ";;" + json + ";;" + scene, &filter);
  if (chosen.isEmpty()) return;
  std::string path = chosen.toStdString();
  // A name without a known extension takes the one of the chosen type.
  if (!export_format_of(path))
    path += filter == json ? ".json" : filter == scene ? ".dd2vtt" : ".png";
  run_command([this, path] {
    const Busy_Cursor busy;
    // The dereference relies on path now ending in one of the three extensions added above.
    const ExportFormat format = *export_format_of(path);
    if (format != ExportFormat::map_json) {
      export_picture_as(state, path, format);
      return;
    }
    write_whole_file(path, map_json_text(state.map_seed));
    // With no '/' in path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // shown.
    state.notice = "Saved " + path.substr(path.find_last_of('/') + 1) + ", the map as JSON";
  });
}
