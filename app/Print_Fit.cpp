#include "Print_Fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double mm_per_pt = 25.4 / 72;
constexpr double column_gap_mm = 4;
constexpr double heading_mm = 10;      // the level's heading with its margin
constexpr double note_mm = 5;          // a line under the heading
constexpr double picture_gap_mm = 3;   // between the picture and the key
constexpr double entry_gap_mm = 0.8;   // between two key entries
constexpr double average_char_em = 0.52;  // a generous average width of a character of the key's font
constexpr double safety = 1.06;        // room for uneven column breaks and line ends

// The key's printed height in mm with this setting.
double key_height_mm(const std::vector<size_t>& lengths, int columns, double font_pt) {
  const double column_mm = (print_width_mm - column_gap_mm * (columns - 1)) / columns;
  const double chars_per_line = std::floor(column_mm / (font_pt * mm_per_pt * average_char_em));
  const double line_mm = font_pt * 1.25 * mm_per_pt;
  double total = 0, tallest = 0;
  for (const size_t length : lengths) {
    const double entry = std::ceil(static_cast<double>(length) / chars_per_line) * line_mm + entry_gap_mm;
    total += entry;
    tallest = std::max(tallest, entry);
  }
  return total / columns * safety + tallest;
}

}  // namespace

PrintFit fit_level_on_page(const std::vector<size_t>& entry_lengths, bool has_note) {
  struct Setting {
    int columns;
    double font_pt;
  };
  constexpr Setting settings[] = {{3, 7}, {3, 6.5}, {4, 6}, {4, 5.5}};
  const double room = print_height_mm - heading_mm - (has_note ? note_mm : 0) - picture_gap_mm;
  PrintFit fit;
  for (const Setting& setting : settings) {
    const double left = room - key_height_mm(entry_lengths, setting.columns, setting.font_pt);
    fit = {static_cast<int>(std::clamp(std::floor(left), 60.0, static_cast<double>(print_width_mm))), setting.columns,
           setting.font_pt};
    if (left >= 120) break;
  }
  return fit;
}
