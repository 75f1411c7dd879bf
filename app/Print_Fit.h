// Fitting a level's section onto one printed A4 page: the picture's height
// and the key's columns and font size, estimated from the key's length.
#pragma once

#include <cstddef>
#include <vector>

struct PrintFit {
  int picture_mm = 0;  // the picture's printed side
  int columns = 3;     // key columns
  double font_pt = 7;  // key font size
};

// The printed page's text area: A4 with 10 mm margins.
inline constexpr int print_width_mm = 190, print_height_mm = 277;

// The largest picture (at most the page's width) that leaves room for a key
// of entries of these visible lengths, in the roomiest column and font
// setting that still leaves the picture at least 120 mm; with a key too long
// for that, the densest setting and what room is left (at least 60 mm).
// has_note: a line of text stands under the heading.
PrintFit fit_level_on_page(const std::vector<size_t>& entry_lengths, bool has_note);
