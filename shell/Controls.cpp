/*
 * Helpers and small widgets for the main window: placing and colouring controls, an up-down
 * control that keeps a clamped whole number and shows it as text in an edit whose keys it filters,
 * a radio group laid out in one column, the map view that paints the shared display picture, and a
 * scoped busy cursor. Up_Down and Radio_Group report user changes through std::function members
 * that stay empty until the window sets them. Their setters (set_position, set_item_index) never
 * call those callbacks. Paint_Box reads display_picture afresh on every paint, so whoever changes
 * the picture must ask for a repaint.
 */
#include "Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <algorithm>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "Map_View.h"

// The object name is what the window's findChild lookups use to enable controls and move focus, so
// it must match the names the window state uses.
void place(QWidget* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
}

// Only ever widens, and stops 8 pixels short of the parent's right edge; for example, with a
// parent 400 wide, a box at x 300 and a caption hint of 120, room is 92, so a box 80 wide grows to
// 92 and one 100 wide stays as it is.
void fit_caption(QWidget* check_box) {
  const int room = check_box->parentWidget()->width() - 8 - check_box->x();
  const int wanted = std::min(check_box->sizeHint().width(), room);
  if (wanted > check_box->width()) check_box->resize(wanted, check_box->height());
}

QFont tahoma(int pixel_height) {
  // Where Tahoma is missing, a condensed face keeps the captions inside
  // their design bounds.
  QFont font;
  font.setFamilies({"Tahoma", "DejaVu Sans Condensed", "Liberation Sans", "DejaVu Sans"});
  // A pixel size, not a point size, keeps caption heights matching the pixel-based design bounds.
  font.setPixelSize(pixel_height);
  return font;
}

void set_background(QWidget* control, QColor color) {
  QPalette palette = control->palette();
  // All three colour groups are set so the colour holds while the window is inactive or the
  // control is disabled; Base colours edit and list fields, Button colours buttons.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, color);
    palette.setColor(group, QPalette::Button, color);
  }
  control->setPalette(palette);
}

void set_readable_disabled_text(QWidget* control) {
  QPalette palette = control->palette();
  // Only the Disabled group changes; enabled text keeps the style's colours.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled_text_color);
  control->setPalette(palette);
}

// ---- Up_Down --------------------------------------------------------------

Up_Down::Up_Down(QWidget* parent, QLineEdit* associate, int minimum, int maximum, int increment)
    : QWidget(parent),
      associate_(associate),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      minimum_(minimum),
      maximum_(maximum),
      increment_(increment),
      position_(minimum) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  // Auto-repeat steps again and again while an arrow is held; NoFocus keeps the focus in the edit,
  // so typing and the Up and Down keys go on working after a click.
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
  }
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
  // editingFinished fires on Return or when the edit loses focus, so a typed number counts at
  // either.
  connect(associate_, &QLineEdit::editingFinished, this, [this] { take_typed_text(); });
  associate_->installEventFilter(this);
  setFocusPolicy(Qt::NoFocus);
  // Writes the starting position into the edit, which would otherwise keep whatever text it had.
  set_position(minimum);
}

void Up_Down::set_position(int position) {
  // std::clamp needs minimum_ not above maximum_.
  position_ = std::clamp(position, minimum_, maximum_);
  associate_->setText(QString::number(position_));
}

void Up_Down::step(int direction) {
  const int before = position_;
  set_position(position_ + direction * increment_);
  // The notice comes only when the clamped position moved: with bounds 1 to 10 and increment 5, a
  // step up from 8 gives 13, clamped to 10, with a notice; a further step stays at 10 and sends
  // none.
  if (position_ != before && on_change) on_change();
}

void Up_Down::take_typed_text() {
  bool whole = false;
  const int typed = associate_->text().trimmed().toInt(&whole);
  const int before = position_;
  // Text outside the bounds is refused rather than clamped, unlike a step: with bounds 1 to 10,
  // typing 12 keeps the old position.
  if (whole && typed >= minimum_ && typed <= maximum_) position_ = typed;
  // The edit is rewritten either way, so a refused entry shows the old number again and "007"
  // shows as "7".
  associate_->setText(QString::number(position_));
  if (position_ != before && on_change) on_change();
}

bool Up_Down::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // The typed text counts first so the step starts from what the user typed, not from the last
      // accepted position; returning true keeps the key from the edit itself.
      take_typed_text();
      step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The up arrow takes the upper half, the down arrow the lower.
void Up_Down::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An odd height gives the extra pixel to the down arrow, e.g. 21 splits into 10 and 11.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

// ---- Radio_Group ----------------------------------------------------------

Radio_Group::Radio_Group(QWidget* parent, const QString& caption, const std::vector<const char*>& items)
    : QGroupBox(caption, parent) {
  // A QButtonGroup is exclusive by default, so checking one item unchecks the rest.
  auto* group = new QButtonGroup(this);
  for (const char* text : items) {
    auto* button = new QRadioButton(text, this);
    // The id is the count before the push, so ids run 0, 1, 2 and match the item's index.
    group->addButton(button, static_cast<int>(items_.size()));
    connect(button, &QRadioButton::clicked, this, [this] {
      if (on_click) on_click();
    });
    // toggled fires on both the old and new item whenever the check moves, also from
    // set_item_index, so the tab stop follows the checked item.
    connect(button, &QRadioButton::toggled, this, [this] { one_tab_stop(); });
    items_.push_back(button);
  }
  one_tab_stop();
}

// Tab reaches the group once, at its checked item (the first while none is);
// the arrow keys move between the items.
void Radio_Group::one_tab_stop() {
  // With no item checked, item_index gives -1 and the first item takes the tab stop.
  const int stop = std::max(item_index(), 0);
  for (int i = 0; i < item_count(); ++i) items_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int Radio_Group::item_index() const {
  for (int i = 0; i < item_count(); ++i)
    if (items_[i]->isChecked()) return i;
  return -1;
}

void Radio_Group::set_item_index(int index) {
  // An index out of range, -1 included, leaves the current check unchanged; no item can be
  // unchecked this way.
  if (index >= 0 && index < item_count()) items_[index]->setChecked(true);
}

// The items share the room below the caption evenly, one column.
void Radio_Group::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  const int top = 16, bottom = 4, left = 8;
  const int room = height() - top - bottom;
  for (int i = 0; i < item_count(); ++i) {
    // Integer division spreads the remainder without gaps: a height of 100 with 3 items leaves
    // room 80, tops 16, 42 and 69, heights 26, 27 and 27.
    const int y = top + room * i / item_count();
    const int next = top + room * (i + 1) / item_count();
    items_[i]->setGeometry(left, y, width() - 2 * left, next - y);
  }
}

// ---- Paint_Box ------------------------------------------------------------

Paint_Box::Paint_Box(QWidget* parent) : QWidget(parent) {
  // Qt then does not erase the background before painting, so paintEvent covers every pixel
  // itself: the fill takes the margins, the image the rest.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Paint_Box::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int width = display_picture.width(), height = display_picture.height();
  if (width == 0 || height == 0) return;
  // The image wraps the picture's bytes without copying them: three bytes per pixel in RGB order
  // and rows of exactly width * 3 bytes, with no padding.
  const QImage image(display_picture.bytes().data(), width, height, width * 3, QImage::Format_RGB888);
  // Painting in device pixels keeps every cell equally wide and every grid
  // line one pixel at any scale.
  const qreal ratio = devicePixelRatioF();
  painter.scale(1 / ratio, 1 / ratio);
  const QRect device(0, 0, qRound(this->width() * ratio), qRound(this->height() * ratio));
  // Centring in device pixels: a box 300 wide at ratio 1.5 is 450 device pixels, so a 440-pixel
  // picture starts at 5; a picture wider than the box gets a negative origin and is cropped on
  // both sides.
  const QPoint origin((device.width() - width) / 2, (device.height() - height) / 2);
  if (origin != QPoint(0, 0) || device.size() != image.size()) painter.fillRect(device, image.pixelColor(0, 0));
  painter.drawImage(origin, image);
}

Busy_Cursor::Busy_Cursor() {
  // Override cursors stack; the destructor takes this one off again, so nested Busy_Cursors unwind
  // in order.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The cursor reaches the screen before the work starts.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Busy_Cursor::~Busy_Cursor() { QApplication::restoreOverrideCursor(); }
