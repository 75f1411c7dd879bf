// The main window of the dungeon generator: every control, the start-up and
// close, the resize rule, painting and the keyboard commands. The handlers
// stay thin: each copies the controls into the window state, runs one
// command of the command layer and shows the state again.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <functional>

#include "Controls.h"
#include "Range_Check.h"
#include "Window_State.h"

// One row of the area settings panel: the spin edits of one area kind.
struct Kind_Row {
  QLabel* label = nullptr;
  QLineEdit* chance_edit = nullptr;
  Up_Down* chance = nullptr;
  QLineEdit* seq_edit = nullptr;
  Up_Down* seq = nullptr;
  QLineEdit* max_edit = nullptr;
  Up_Down* max = nullptr;
};

class TForm1 : public QWidget {
 public:
  // The window's design size; it can never be made smaller.
  static constexpr int design_width = 1195, design_height = 730;

  // Creates the controls and runs the start-up; started() tells whether the
  // game data loaded (otherwise the program should end at once).
  TForm1();
  ~TForm1() override;
  bool started() const { return started_; }

  WindowState state;

  // The monitor that shows the window (F1 and F2 centre on it); tests put a
  // fake one in its place.
  std::function<QRect()> monitor_rect;

  // ---- Controls, named as in the window layout ----
  Paint_Box* PaintBox1;
  QGroupBox* AreaSettings_GroupBox;
  QPushButton* Help_Button;
  QFrame* Bevel2;
  Radio_Group* ExportSize_RadioGroup;
  QPushButton* ExportMap_Button;
  QPushButton* OpenExportFolder_Button;
  Radio_Group* Style_RadioGroup;
  QGroupBox* Options_GroupBox;
  QCheckBox* Grid_CheckBox;
  QCheckBox* AreaNumbers_CheckBox;
  QGroupBox* TabletopOptions_GroupBox;
  QCheckBox* TabletopBlockWalls_CheckBox;
  QCheckBox* TabletopFlavourWalls_CheckBox;
  QCheckBox* TabletopLineWalls_CheckBox;
  QCheckBox* TabletopNoise_CheckBox;
  QFrame* Bevel1;
  QPushButton* GenerateDungeon_Button;
  QPushButton* MassGenerate_Button;
  QLineEdit* Number_Edit;
  Up_Down* Number_UpDown;
  QPushButton* StartStep_Button;
  QPushButton* Step_Button;
  QPushButton* FinalizeStep_Button;

  // The tabletop extras and the seed of the map on show.
  QGroupBox* Extras_GroupBox;
  QCheckBox* WriteVtt_CheckBox;
  QCheckBox* VttSecretDoors_CheckBox;
  QCheckBox* WriteKey_CheckBox;
  QCheckBox* Furniture_CheckBox;
  QCheckBox* PlayerMap_CheckBox;
  QLabel* Seed_Label;

  // The area settings panel inside AreaSettings_GroupBox.
  QCheckBox* UseCustomSettings_CheckBox;
  QPushButton* Reset_Button;
  QComboBox* Settings_ComboBox;
  QPushButton* SaveSettings_Button;
  QLabel* Chance_Label;
  QLabel* Sequential_Label;
  QLabel* MaxAmount_Label;
  CheckedArray<Kind_Row, 1, 9> kind_rows;

  // ---- Handlers ----
  void GenerateDungeon_ButtonClick();
  void MassGenerate_ButtonClick();
  void StartStep_ButtonClick();
  void Step_ButtonClick();
  void FinalizeStep_ButtonClick();
  void ExportMap_ButtonClick();
  void OpenExportFolder_ButtonClick();
  void Help_ButtonClick();
  void Style_RadioGroupClick();
  void Grid_CheckBoxClick();
  // "Also write VTT file": "VTT secret doors" follows it.
  void WriteVtt_CheckBoxClick();
  void UseCustomSettings_CheckBoxClick();
  void Settings_ComboBoxClick();
  void SaveSettings_ButtonClick();
  void Reset_ButtonClick();
  // Ctrl+G: asks for a seed and makes its map.
  void GenerateFromSeed();
  // Ctrl+D: "Generate dungeon book...", a folder and levels asked for.
  void GenerateDungeonBook();
  // The keyboard commands; true when the key was one of them.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  // The map view's right-click menu and Ctrl+C.
  void CopyMap();
  void ExportAs();
  void ShowMapMenu(const QPoint& where);

  // Copies the controls into the state record, and the state back into the
  // controls (enabled states, panel values, preset list, label, focus).
  void read_controls();
  void show_state();
  // Shows the state's style, options, extras, export size and mass count in
  // their controls (after they were read from the remembered settings).
  void show_choices();
  // Runs one command: the last command's notice goes, the controls are read
  // into the state, the command runs, the engine starts again when the
  // command ended in a fatal report, and the state is shown.
  void run_command(const std::function<void()>& command);
  // Brings the window back to a usable state after a command ended with an
  // error: any mass run is over and the busy set is enabled again (unless
  // the engine is shutting down).
  void recover_after_error();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void create_controls();
  void create_settings_panel();
  void create_extras();
  void set_tooltips();
  // The choices and the window's size and position kept between runs, in
  // the user's configuration folder.
  void load_remembered();
  void save_remembered() const;
  // Takes the map view's device pixel ratio and lays it out again (a new
  // screen or scale).
  void follow_device_pixel_ratio();
  // Puts the seed label under the map view, as wide as it.
  void place_seed_label();
  void set_tab_order();
  void connect_handlers();
  void install_hooks();
  void show_presets();
  // F1 and F2: the window grows by delta pixels each way (within its
  // minimum size) and is centred on its monitor.
  void resize_and_centre(int delta);
  QRect window_monitor() const;

  bool started_ = false;
  bool closed_ = false;
  bool close_after_mass_run_ = false;
};
