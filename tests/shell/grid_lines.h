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
// both ways, otherwise what is wrong. The grid is the lattice of columns
// (and rows) `cell` pixels apart (0: the most common gap between thin
// lines, at least 4) that holds the most thin lines: it must hold at least
// `at_least` of them and nine in ten of all thin lines found, so that a
// blurred, doubled or unevenly scaled grid fails while the odd thin edge of
// a drawn feature off the lattice does not.
inline QString grid_line_problem(const QImage& picture, int at_least, int cell = 0) {
  for (const bool rows : {false, true}) {
    const char* const which = rows ? "rows" : "columns";
    const std::vector<int> lines = thin_line_columns(picture, rows);
    if (static_cast<int>(lines.size()) < at_least)
      return QString("only %1 grid line %2").arg(lines.size()).arg(which);
    int spacing = cell;
    if (spacing == 0) {
      std::vector<int> gaps(static_cast<size_t>(lines.back() + 1), 0);
      for (size_t i = 1; i < lines.size(); ++i) ++gaps[static_cast<size_t>(lines[i] - lines[i - 1])];
      spacing = static_cast<int>(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
    }
    if (spacing < 4) return QString("grid %1 %2 pixels apart").arg(which).arg(spacing);
    std::vector<int> on_residue(static_cast<size_t>(spacing), 0);
    for (const int line : lines) ++on_residue[static_cast<size_t>(line % spacing)];
    const int on_grid = *std::max_element(on_residue.begin(), on_residue.end());
    if (on_grid < at_least || on_grid * 10 < static_cast<int>(lines.size()) * 9)
      return QString("only %1 of %2 thin %3 lie on a grid %4 pixels apart")
          .arg(on_grid)
          .arg(lines.size())
          .arg(which)
          .arg(spacing);
  }
  return {};
}
