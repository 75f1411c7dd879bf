// The map view at the screen's scale (run at 100 %, and by ctest again at
// 125 %, 150 % and 200 % with QT_SCALE_FACTOR): the display picture is drawn
// in device pixels with a whole number of them per cell, centred, and its
// grid lines are one device pixel wide and evenly spaced.
#include <QTest>

#include "GAME_Map.h"
#include "Map_View.h"
#include "Map_View_Commands.h"
#include "grid_lines.h"
#include "window_fixture.h"

TEST_F(WindowTest, MapIsSharpAtTheScreensScale) {
  form->AreaNumbers_CheckBox->click();
  form->TabletopLineWalls_CheckBox->click();
  press(Qt::Key_F5);
  ASSERT_TRUE(map_shown());
  const qreal ratio = form->PaintBox1->devicePixelRatioF();
  const int device_side = qRound(form->PaintBox1->width() * ratio);
  const int cell = device_side / map_size;
  EXPECT_EQ(display_picture.width(), cell * map_size);

  const QImage shown = form->PaintBox1->grab().toImage();
  ASSERT_EQ(shown.width(), device_side) << "one picture pixel to one device pixel";
  const int margin = (device_side - display_picture.width()) / 2;
  const QImage map = shown.copy(margin, margin, display_picture.width(), display_picture.height());
  EXPECT_EQ(map.pixelColor(0, 0), shown.pixelColor(0, 0)) << "the margins continue the picture's border";
  // F5 makes a random map, whose busiest grid columns may be few: ten show the spacing.
  const QString problem = grid_line_problem(map, 10, cell);
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString() << " at " << ratio;
  // The picture on screen is the display picture, pixel for pixel.
  for (const QPoint at : {QPoint(map.width() / 2, map.height() / 2), QPoint(map.width() / 3, map.height() / 5)}) {
    const Color drawn = display_picture.pixel(at.x(), at.y());
    EXPECT_EQ(map.pixelColor(at), QColor(drawn.r, drawn.g, drawn.b)) << at.x() << ", " << at.y();
  }
}
