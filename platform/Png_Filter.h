// The filter a PNG row is written with, chosen as the PNG library chooses it
// for an 8-bit picture with every filter allowed: the filter whose filtered
// bytes, read as signed, have the smallest sum of magnitudes, the earlier
// one on a tie (none, sub, up, average, Paeth). Choosing it here with plain
// loops and handing the library one filter per row gives the same file in a
// fraction of the library's time.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 none, 1 sub, 2 up, 3 average, 4 Paeth, for a row below the first one
// (previous is the row above it); bpp is the bytes per pixel. For the first
// row previous is a row of zeros, as the library reads it.
int choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t row_bytes, size_t bpp);

// Writes the row's row_bytes bytes filtered with filter (0..4) into out.
void filter_png_row(int filter, const uint8_t* row, const uint8_t* previous, size_t row_bytes, size_t bpp,
                    uint8_t* out);

// The inverse of filter_png_row: the row's bytes from its filtered bytes and
// the (unfiltered) row above it. filtered and out must not overlap.
void unfilter_png_row(int filter, const uint8_t* filtered, const uint8_t* previous, size_t row_bytes, size_t bpp,
                      uint8_t* out);
