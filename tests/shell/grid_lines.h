// Finds the grid lines of a map picture as seen on the screen: the columns
// that hold many pixels unlike their left and right neighbours, which agree
// with each other (a line one pixel wide crossing a plain cell).
#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <vector>

// The columns of picture (or of its transpose when rows is true) in which
// at least half as many one-pixel-wide crossings lie as in the busiest.
inline std::vector<int> thin_line_columns(const QImage& picture, bool rows = false) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int length = rows ? image.height() : image.width();
  const int across = rows ? image.width() : image.height();
  const auto at = [&](int along, int other) { return rows ? image.pixel(other, along) : image.pixel(along, other); };
  std::vector<int> counts(static_cast<size_t>(std::max(length, 0)), 0);
  for (int x = 1; x + 1 < length; ++x)
    for (int y = 0; y < across; ++y) {
      const QRgb left = at(x - 1, y), middle = at(x, y), right = at(x + 1, y);
      if (left == right && middle != left) ++counts[static_cast<size_t>(x)];
    }
  const int busiest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  std::vector<int> columns;
  for (int x = 0; x < length; ++x)
    if (busiest > 0 && counts[static_cast<size_t>(x)] * 2 >= busiest) columns.push_back(x);
  return columns;
}

// "" when the grid lines of the picture are one pixel wide and evenly spaced
// both ways: at least `at_least` line columns (and rows), every gap between
// two a multiple of the smallest, which is the cell size `cell` when given
// (0: any size of at least 4); otherwise what is wrong.
inline QString grid_line_problem(const QImage& picture, int at_least, int cell = 0) {
  for (const bool rows : {false, true}) {
    const char* const which = rows ? "rows" : "columns";
    const std::vector<int> lines = thin_line_columns(picture, rows);
    if (static_cast<int>(lines.size()) < at_least)
      return QString("only %1 grid line %2").arg(lines.size()).arg(which);
    int smallest = 1 << 30;
    for (size_t i = 1; i < lines.size(); ++i) smallest = std::min(smallest, lines[i] - lines[i - 1]);
    if (smallest < 4 || (cell != 0 && smallest != cell))
      return QString("grid %1 %2 pixels apart").arg(which).arg(smallest);
    for (size_t i = 1; i < lines.size(); ++i)
      if ((lines[i] - lines[i - 1]) % smallest != 0)
        return QString("grid %1 at %2 and %3: not a whole number of cells of %4 apart")
            .arg(which)
            .arg(lines[i - 1])
            .arg(lines[i])
            .arg(smallest);
  }
  return {};
}
