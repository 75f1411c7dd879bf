// The main window's start-up, close, resize rule and the copying between
// its controls and the window state.
#include "Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "Desktop_Shell.h"
#include "GAME_Global.h"
#include "Map_View.h"
#include "Map_View_Commands.h"
#include "Seed_Commands.h"
#include "Text_Dialog.h"

TForm1::TForm1() {
  setObjectName("Form1");
  setWindowTitle("Kavrel Dungeon Generator");
  setFont(tahoma(13));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(136, 136, 136));
  setPalette(palette);
  set_readable_disabled_text(this);
  setAutoFillBackground(true);

  // Hooks are installed before start_window, so a fatal report during start-up already reaches a
  // message box, shown unchanged because started_ is still false.
  create_controls();
  set_tooltips();
  connect_handlers();
  install_hooks();
  monitor_rect = [this] { return window_monitor(); };
  resize(design_width, design_height);
  // Centred in the primary screen's available area, which leaves out task bars; with no primary
  // screen the window stays where it is.
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    move(primary->availableGeometry().center() - rect().center());

  // The engine learns the screen's scale before start-up so it can size the map in device pixels.
  state.device_pixel_ratio = PaintBox1->devicePixelRatioF();
  started_ = start_window(state);
  // On failure the window is never shown and main ends with 1.
  if (!started_) return;
  setMinimumSize(design_width, design_height);
  load_remembered();
  show_choices();
  show_state();
  // The window sees every key before the focused control.
  qApp->installEventFilter(this);
}

TForm1::~TForm1() {
  // Removes the filter and empties the global hooks so nothing calls into the destroyed window.
  qApp->removeEventFilter(this);
  set_repaint_handler({});
  set_message_box_handler({});
  set_desktop_opener({});
}

void TForm1::install_hooks() {
  // repaint paints at once rather than queueing, so status text shows during long work that does
  // not return to the event loop.
  set_repaint_handler([this] { PaintBox1->repaint(); });
  state.hooks.refresh = [this] {
    show_state();
    repaint();
  };
  // Lets a long run handle pending events, such as cancel keys and close requests.
  state.hooks.process_messages = [] { QCoreApplication::processEvents(); };
  state.hooks.ask_text = [this](const TextQuestion& question) { return ask_text(this, question); };
  state.hooks.warn = [this](const std::string& text) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(text));
  };
  state.hooks.ask_folder = [this](const std::string& caption, const std::string& initial) {
    // An empty string comes back when the user cancels the folder dialog.
    return QFileDialog::getExistingDirectory(this, QString::fromStdString(caption), QString::fromStdString(initial))
        .toStdString();
  };
  set_desktop_opener([](const std::string& item, const std::string&) {
    // The second argument is ignored; the item opens as a local file with the desktop's default
    // handler.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(item)));
  });
  // Once the window is up, a fatal report no longer ends it: the engine
  // starts again after the box (run_command).
  set_message_box_handler([this](const std::string& text) {
    const std::string shown = started_ ? fatal_report_for_window(text) : text;
    // Parented to the window only while it is visible, so a box during start-up is not tied to a
    // hidden window.
    QMessageBox::critical(isVisible() ? this : nullptr, windowTitle(), QString::fromStdString(shown));
  });
}

void TForm1::read_controls() {
  MapOptions& options = state.options;
  // -1 when no style is checked.
  options.style = Style_RadioGroup->item_index();
  options.grid = Grid_CheckBox->isChecked();
  options.area_numbers = AreaNumbers_CheckBox->isChecked();
  options.block_walls = TabletopBlockWalls_CheckBox->isChecked();
  options.flavour_walls = TabletopFlavourWalls_CheckBox->isChecked();
  options.line_walls = TabletopLineWalls_CheckBox->isChecked();
  options.grain = TabletopNoise_CheckBox->isChecked();
  options.furniture = Furniture_CheckBox->isChecked();
  options.player_map = PlayerMap_CheckBox->isChecked();
  state.write_uvtt = WriteVtt_CheckBox->isChecked();
  state.uvtt_secret_doors = VttSecretDoors_CheckBox->isChecked();
  state.write_key = WriteKey_CheckBox->isChecked();
  state.export_size_index = ExportSize_RadioGroup->item_index();
  state.mass_count = Number_UpDown->position();
  state.use_custom_settings = UseCustomSettings_CheckBox->isChecked();
  // Kinds run 1 to 9; the panel's entry 0 is not touched here.
  for (int kind = 1; kind <= 9; ++kind) {
    state.panel[kind].chance = kind_rows[kind].chance->position();
    state.panel[kind].seq = kind_rows[kind].seq->position();
    state.panel[kind].max = kind_rows[kind].max->position();
  }
  state.selected_preset = Settings_ComboBox->currentIndex();
  state.device_pixel_ratio = PaintBox1->devicePixelRatioF();
}

void TForm1::show_choices() {
  const MapOptions& options = state.options;
  // Only the choices the user alone sets are pushed here, once after load_remembered; the kind
  // panel, presets and enabled states come from show_state.
  Style_RadioGroup->set_item_index(options.style);
  Grid_CheckBox->setChecked(options.grid);
  AreaNumbers_CheckBox->setChecked(options.area_numbers);
  TabletopBlockWalls_CheckBox->setChecked(options.block_walls);
  TabletopFlavourWalls_CheckBox->setChecked(options.flavour_walls);
  TabletopLineWalls_CheckBox->setChecked(options.line_walls);
  TabletopNoise_CheckBox->setChecked(options.grain);
  Furniture_CheckBox->setChecked(options.furniture);
  PlayerMap_CheckBox->setChecked(options.player_map);
  WriteVtt_CheckBox->setChecked(state.write_uvtt);
  VttSecretDoors_CheckBox->setChecked(state.uvtt_secret_doors);
  WriteKey_CheckBox->setChecked(state.write_key);
  ExportSize_RadioGroup->set_item_index(state.export_size_index);
  // set_position clamps, so a remembered count out of range shows clamped, and state keeps the old
  // value until the next read_controls.
  Number_UpDown->set_position(state.mass_count);
}

void TForm1::run_command(const std::function<void()>& command) {
  // The order matters: the old notice goes, the engine sees the controls as they are now, and
  // after the command a fatal report restarts the engine before the state is shown.
  state.notice.clear();
  read_controls();
  command();
  if (shutting_down) restart_after_fatal_report(state);
  show_state();
}

void TForm1::show_state() {
  // Names with no matching child are skipped without notice.
  for (const ControlState& control : state.controls)
    if (auto* widget = findChild<QWidget*>(QString::fromStdString(control.name)))
      widget->setEnabled(control.enabled);
  for (int kind = 1; kind <= 9; ++kind) {
    kind_rows[kind].chance->set_position(state.panel[kind].chance);
    kind_rows[kind].seq->set_position(state.panel[kind].seq);
    kind_rows[kind].max->set_position(state.panel[kind].max);
  }
  UseCustomSettings_CheckBox->setChecked(state.use_custom_settings);
  Seed_Label->setText(QString::fromStdString(seed_label_text(state)));
  show_presets();
  if (!state.focus_request.empty()) {
    if (auto* widget = findChild<QWidget*>(QString::fromStdString(state.focus_request)))
      widget->setFocus();
    // The focus request is served once and then cleared.
    state.focus_request.clear();
  }
}

// The list is rebuilt only when its names changed, so a user's open list
// is not disturbed by a command that left it alone.
void TForm1::show_presets() {
  QStringList names;
  for (const PresetEntry& entry : state.presets) names << QString::fromStdString(entry.name);
  QStringList shown;
  for (int i = 0; i < Settings_ComboBox->count(); ++i) shown << Settings_ComboBox->itemText(i);
  // Blocks the combo box's signals until the end of the scope, so rebuilding the list and setting
  // the index start no handler.
  const QSignalBlocker quiet(Settings_ComboBox);
  if (names != shown) {
    Settings_ComboBox->clear();
    Settings_ComboBox->addItems(names);
  }
  Settings_ComboBox->setCurrentIndex(state.selected_preset);
}

void TForm1::recover_after_error() {
  if (!started_) return;
  // Clearing both tags leaves no run marked as in progress after the error ended it.
  state.mass_tag = 0;
  state.generate_tag = 0;
  // A fatal report met on the way starts the engine again.
  if (shutting_down)
    restart_after_fatal_report(state);
  else
    restore_busy_set(state);
  show_state();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before start-up the engine is not ready, and after closing the pictures are empty, so nothing
  // is resized then.
  if (!started_ || closed_) return;
  state.device_pixel_ratio = PaintBox1->devicePixelRatioF();
  // The engine picks the map view's side from the window size; the paint box is kept square.
  const int side = resize_map_view(state, width(), height());
  PaintBox1->resize(side, side);
  PaintBox1->update();
  place_seed_label();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QWindow* window = windowHandle())
    connect(window, &QWindow::screenChanged, this, &TForm1::follow_device_pixel_ratio, Qt::UniqueConnection);
}

void TForm1::follow_device_pixel_ratio() {
  // An unchanged ratio needs no new map size.
  if (!started_ || closed_ || PaintBox1->devicePixelRatioF() == state.device_pixel_ratio) return;
  state.device_pixel_ratio = PaintBox1->devicePixelRatioF();
  resize_map_view(state, width(), height());
  PaintBox1->update();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing while a mass run processes its messages would pull the engine
  // away under the run: the run is cancelled first and the window closes
  // when it has ended.
  if (state.mass_tag == 1) {
    // A tag of 0 tells the running mass run to stop; the flag records that the window should close
    // once the run has ended.
    state.mass_tag = 0;
    close_after_mass_run_ = true;
    event->ignore();
    return;
  }
  if (started_ && !closed_) {
    // closed_ makes the saving and shutting down happen once, even if more close events come.
    closed_ = true;
    read_controls();
    save_remembered();
    // indexOf gives -1 when the window's screen is not in the list.
    engine_settings.window_monitor = static_cast<int>(QGuiApplication::screens().indexOf(screen()));
    shut_down_engine(false);
    for (Picture* picture : {&raster_picture, &overlay_picture, &display_picture, &export_picture})
      picture->set_size(0, 0);
  }
  event->accept();
}

QRect TForm1::window_monitor() const {
  const QScreen* monitor = screen();
  // Without a screen, the window's own size at the origin stands in.
  return monitor ? monitor->geometry() : QRect(0, 0, width(), height());
}
