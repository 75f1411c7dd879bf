// The window's small control classes: the up-down spin control attached to
// an edit, the radio group, the paint box that shows the display picture,
// and the helpers that place controls at their design bounds.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class QToolButton;

// Names the control and places it at (left, top) with the size width x
// height in the parent's coordinates. Bounds are device-independent pixels,
// which Qt scales by the screen's device pixel ratio.
void place(QWidget* control, const char* name, int left, int top, int width, int height);

// Widens a check box to show its whole caption when the font needs more room
// than the design gave it, never past its parent's inner edge.
void fit_caption(QWidget* check_box);

// The font of the window and its edits: Tahoma at a character height in pixels.
QFont tahoma(int pixel_height);

// Sets the background colour of a control (edits and lists), also while
// it is disabled.
void set_background(QWidget* control, QColor color);

// Disabled captions and values in a dark grey that stays readable on the
// window's grey and on the edits' lighter grey.
inline const QColor disabled_text_color(64, 64, 64);
void set_readable_disabled_text(QWidget* control);

// An up-down control attached to an edit: two arrow buttons that step a
// position between minimum and maximum by increment without wrapping, and
// show it in the edit. A number typed into the edit counts once editing ends
// when it is a whole number within the bounds; otherwise the edit shows the
// previous position again. The Up and Down keys in the edit step too.
class Up_Down : public QWidget {
 public:
  Up_Down(QWidget* parent, QLineEdit* associate, int minimum, int maximum, int increment);

  int position() const { return position_; }
  // Clamps to the bounds and shows the position in the edit; no change notice.
  void set_position(int position);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int increment() const { return increment_; }
  QLineEdit* associate() const { return associate_; }
  // Called after the user changed the position.
  std::function<void()> on_change;

  // Steps by the increment in direction +1 or -1, as an arrow click does.
  void step(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void take_typed_text();
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int minimum_, maximum_, increment_;
  int position_;
};

// A group box of radio items laid out in one column, like a radio group:
// item_index() is the checked item (-1 none).
class Radio_Group : public QGroupBox {
 public:
  Radio_Group(QWidget* parent, const QString& caption, const std::vector<const char*>& items);

  int item_index() const;
  void set_item_index(int index);
  QRadioButton* item(int index) const { return items_[index]; }
  int item_count() const { return static_cast<int>(items_.size()); }
  // Called after the user chose an item.
  std::function<void()> on_click;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void one_tab_stop();
  std::vector<QRadioButton*> items_;
};

// The map view: paints the display picture one picture pixel to one device
// pixel, centred in the box; the margins take the colour of the picture's
// corner.
class Paint_Box : public QWidget {
 public:
  explicit Paint_Box(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The busy cursor over the whole application while it lives.
struct Busy_Cursor {
  Busy_Cursor();
  ~Busy_Cursor();
  Busy_Cursor(const Busy_Cursor&) = delete;
  Busy_Cursor& operator=(const Busy_Cursor&) = delete;
};
