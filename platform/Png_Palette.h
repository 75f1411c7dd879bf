// Indexed-colour image data for pictures of at most 256 colours, made in
// the picture's own storage: a flat map at 100 pixels per cell has a few
// dozen colours, and one index byte per pixel is a third of the bytes to
// compress.
#pragma once

#include <cstddef>
#include <cstdint>

// Up to 256 colours as R, G, B bytes, in the order they first appear in the
// picture (reading rows from the top, each from the left), so the same
// picture always gives the same palette.
struct PngPalette {
  uint8_t rgb[256 * 3];
  int size = 0;
  // Bits per index: 1, 2 or 4 when the colours fit, 8 otherwise.
  int bit_depth = 8;
};

// The bytes of an indexed row of width pixels, without its filter byte.
size_t indexed_row_bytes(int width, const PngPalette& palette);

// Turns the RGB rows at data (height rows of width pixels, with room for one
// more byte per row after them) into indexed PNG image data in place: each
// row a filter byte followed by its indices into palette, packed at
// palette.bit_depth bits each (the first pixel in the highest bits), filtered
// with up where the row repeats the row above and left as they are
// otherwise.
// When the picture has a 257th colour it returns false and leaves the data
// as it was.
bool index_rows_in_place(uint8_t* data, int width, int height, PngPalette& palette);

// The inverse of index_rows_in_place: the RGB rows again.
void expand_indexed_rows_in_place(uint8_t* data, int width, int height, const PngPalette& palette);
