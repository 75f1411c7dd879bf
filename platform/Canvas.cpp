/*
 * Draws onto a Picture of three bytes per pixel, using its pen for lines and outlines and its
 * brush for fills; brush.clear turns fills off. The span, ellipse and copy routines clamp to the
 * picture's bounds, so coordinates may lie outside it. Rectangle and ellipse boxes are half-open,
 * leaving right and bottom out. stretch_draw copies a whole picture scaled by nearest neighbour.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void stamp_pen(Picture& picture, int x, int y) {
  const int w = std::max(picture.pen.width, 1);
  if (w == 1) {
    picture.set_pixel(x, y, picture.pen.color);
    return;
  }
  // Stamps a square pen w pixels wide, centred on the point; an even width puts its extra pixel
  // right and down, so w = 4 covers offsets -1 to 2.
  const int start = -(w - 1) / 2;
  for (int dy = start; dy < start + w; ++dy)
    for (int dx = start; dx < start + w; ++dx) picture.set_pixel(x + dx, y + dy, picture.pen.color);
}

// Fills one clipped row span [x1, x2) of row y.
void fill_span(Picture& picture, int y, int x1, int x2, Color color) {
  x1 = std::max(x1, 0);
  x2 = std::min(x2, picture.width());
  if (y < 0 || y >= picture.height() || x1 >= x2) return;
  fill_pixels(picture.row(y) + 3 * x1, static_cast<size_t>(x2 - x1), color);
}

// A one-pixel line along a row or a column (the grids are made of them):
// the same pixels as the general walk of draw_line, written as a clipped span.
bool draw_straight_line(Picture& picture, int x1, int y1, int x2, int y2) {
  if (picture.pen.width > 1 || (x1 != x2 && y1 != y2)) return false;
  const Color color = picture.pen.color;
  if (y1 == y2) {
    // The span stops before the end point, as draw_line's walk does. From x1 = 5 to x2 = 2 it
    // covers 3, 4 and 5, and equal ends give nothing.
    fill_span(picture, y1, x1 < x2 ? x1 : x2 + 1, x1 < x2 ? x2 : x1 + 1, color);
    return true;
  }
  // A column outside the picture draws nothing but still counts as handled.
  if (x1 < 0 || x1 >= picture.width()) return true;
  const int y_first = std::max(y1 < y2 ? y1 : y2 + 1, 0);
  const int y_end = std::min(y1 < y2 ? y2 : y1 + 1, picture.height());
  for (int y = y_first; y < y_end; ++y) {
    uint8_t* p = picture.row(y) + 3 * x1;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
  }
  return true;
}

}  // namespace

void draw_line(Picture& picture, int x1, int y1, int x2, int y2) {
  if (draw_straight_line(picture, x1, y1, x2, y2)) return;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1, y = y1;
  // The walk stops on reaching (x2, y2), so the end point itself is never stamped.
  while (x != x2 || y != y2) {
    stamp_pen(picture, x, y);
    const int twice = 2 * error;
    // error tracks how far the walk is off the true line. Comparing twice the error with dy and
    // with dx decides whether to step in x, in y, or in both.
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void fill_rect(Picture& picture, int left, int top, int right, int bottom) {
  if (picture.brush.clear) return;
  const int y_end = std::min(bottom, picture.height());
  for (int y = std::max(top, 0); y < y_end; ++y) fill_span(picture, y, left, right, picture.brush.color);
}

void draw_ellipse(Picture& picture, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  // Centre and radii come from the half-open box. Left 0 and right 11 give cx = 5 and rx = 5, and
  // a pen of 2 then draws a ring between radii 4 and 6.
  const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
  const double half = std::max(picture.pen.width, 1) / 2.0;
  const double outer_x = rx + half, outer_y = ry + half;
  const double inner_x = rx - half, inner_y = ry - half;
  // Normalised squared distance from the centre for an ellipse of radii (a, b);
  // a radius at or below 0 contains nothing.
  auto inside = [](double dx, double dy, double a, double b) {
    if (a <= 0 || b <= 0) return false;
    return (dx * dx) / (a * a) + (dy * dy) / (b * b) <= 1.0;
  };
  // Scans the outer ellipse's box, widened by one pixel against truncation and clamped to the
  // picture.
  const int y_first = std::max(static_cast<int>(cy - outer_y) - 1, 0);
  const int y_last = std::min(static_cast<int>(cy + outer_y) + 1, picture.height() - 1);
  const int x_first = std::max(static_cast<int>(cx - outer_x) - 1, 0);
  const int x_last = std::min(static_cast<int>(cx + outer_x) + 1, picture.width() - 1);
  for (int y = y_first; y <= y_last; ++y) {
    for (int x = x_first; x <= x_last; ++x) {
      const double dx = x - cx, dy = y - cy;
      // Pixels inside the inner ellipse take the brush, and those only in the outer ring take the
      // pen. A pen as wide as the shape drops the inner radius to 0 or below, so every pixel is
      // pen.
      if (inside(dx, dy, inner_x, inner_y)) {
        if (!picture.brush.clear) picture.set_pixel(x, y, picture.brush.color);
      } else if (inside(dx, dy, outer_x, outer_y)) {
        picture.set_pixel(x, y, picture.pen.color);
      }
    }
  }
}

void stretch_draw(Picture& target, int left, int top, int right, int bottom, const Picture& source) {
  const int dest_w = right - left, dest_h = bottom - top;
  if (dest_w <= 0 || dest_h <= 0 || source.width() == 0 || source.height() == 0) return;
  const int x_first = std::max(left, 0), x_end = std::min(right, target.width());
  const int y_first = std::max(top, 0), y_end = std::min(bottom, target.height());
  if (x_first >= x_end || y_first >= y_end) return;

  std::vector<int> source_offset(static_cast<size_t>(x_end - x_first));
  // Each target column's source byte offset is computed once, using long long for the product. A
  // source 4 wide drawn 8 wide maps columns to 0, 0, 1, 1, 2, 2, 3, 3.
  for (int x = x_first; x < x_end; ++x)
    source_offset[static_cast<size_t>(x - x_first)] =
        3 * static_cast<int>(static_cast<long long>(x - left) * source.width() / dest_w);

  const size_t span_bytes = static_cast<size_t>(x_end - x_first) * 3;
  int previous_source_row = -1;
  uint8_t* previous_row = nullptr;
  for (int y = y_first; y < y_end; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y - top) * source.height() / dest_h);
    uint8_t* out = target.row(y) + 3 * x_first;
    // Rows that map to the same source row copy the row just written.
    if (sy == previous_source_row) {
      std::memcpy(out, previous_row, span_bytes);
      continue;
    }
    const uint8_t* in = source.row(sy);
    for (size_t i = 0; i < source_offset.size(); ++i) {
      const uint8_t* p = in + source_offset[i];
      out[3 * i] = p[0];
      out[3 * i + 1] = p[1];
      out[3 * i + 2] = p[2];
    }
    previous_source_row = sy;
    previous_row = out;
  }
}
