// The keyboard commands of the main window, seen before the focused control,
// and the F1 / F2 window sizes.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "Export_Commands.h"
#include "Unit1.h"

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {
// Ctrl+C in an edit with selected text copies that text, not the map.
bool copies_selected_text() {
  const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
  return edit && edit->hasSelectedText();
}
}  // namespace

// The first matching key acts. Ctrl counts whatever else is held; the
// function keys and Esc act with any modifiers.
bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (ctrl && key == Qt::Key_Q) {
    close();
  } else if (ctrl && key == Qt::Key_O) {
    run_command([this] { open_program_folder(state); });
  } else if (ctrl && key == Qt::Key_C && !copies_selected_text()) {
    CopyMap();
  } else if (ctrl && key == Qt::Key_S) {
    ExportMap_ButtonClick();
  } else if (ctrl && key == Qt::Key_G) {
    if (GenerateDungeon_Button->isEnabled()) GenerateFromSeed();
  } else if (ctrl && key == Qt::Key_D) {
    if (GenerateDungeon_Button->isEnabled()) GenerateDungeonBook();
  } else if (key == Qt::Key_F5) {
    if (GenerateDungeon_Button->isEnabled()) GenerateDungeon_ButtonClick();
  } else if (key == Qt::Key_F8) {
    // Ignored while the button is disabled, so a mass run is never
    // interleaved with a step-mode map.
    if (StartStep_Button->isEnabled()) StartStep_ButtonClick();
  } else if (key == Qt::Key_F9) {
    if (Step_Button->isEnabled()) Step_ButtonClick();
  } else if (key == Qt::Key_F12) {
    if (FinalizeStep_Button->isEnabled()) FinalizeStep_ButtonClick();
  } else if (enter && (modifiers & Qt::AltModifier)) {
    if (isMaximized()) showNormal();
    else showMaximized();
  } else if (key == Qt::Key_Escape && state.mass_tag == 1) {
    state.mass_tag = 0;
  } else if (key == Qt::Key_F1) {
    resize_and_centre(-128);
  } else if (key == Qt::Key_F2) {
    const QRect monitor = monitor_rect();
    const QSize outer = frameGeometry().size();
    if (monitor.width() < outer.width() + 128 || monitor.height() < outer.height() + 128) return true;
    resize_and_centre(+128);
  } else {
    return false;
  }
  return true;
}

// Enter that no focused control took clicks the default button.
void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && GenerateDungeon_Button->isEnabled()) {
    GenerateDungeon_Button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::resize_and_centre(int delta) {
  resize(std::max(width() + delta, minimumWidth()), std::max(height() + delta, minimumHeight()));
  const QRect monitor = monitor_rect();
  const QSize outer = frameGeometry().size();
  move(monitor.x() + (monitor.width() - outer.width()) / 2,
       monitor.y() + (monitor.height() - outer.height()) / 2);
}
