#include "Png_Filter.h"

#include <array>
#include <cstdlib>

// The sums are plain loops over whole rows without branches, which the
// compiler turns into vector code (this file is built with -O3).
namespace {

// The magnitude of a filtered byte read as a signed one.
inline uint32_t magnitude(uint8_t v) { return v < 128 ? v : 256u - v; }

inline int paeth_predictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  // Written without short-circuits, so the loops stay vector code.
  const bool take_a = (pa <= pb) & (pa <= pc);
  const int b_or_c = pb <= pc ? b : c;
  return take_a ? a : b_or_c;
}

uint32_t none_sum(const uint8_t* row, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += magnitude(row[i]);
  return sum;
}

uint32_t up_sum(const uint8_t* row, const uint8_t* above, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += magnitude(static_cast<uint8_t>(row[i] - above[i]));
  return sum;
}

// The first bpp bytes have no left neighbour (read as 0) in every filter.
uint32_t sub_sum(const uint8_t* row, size_t n, size_t bpp) {
  uint32_t sum = none_sum(row, bpp);
  for (size_t i = bpp; i < n; ++i) sum += magnitude(static_cast<uint8_t>(row[i] - row[i - bpp]));
  return sum;
}

// The sum of term(i) over i in [from, n), given up once it reaches limit
// (the filter can then no longer win); checked every 256 bytes so that the
// blocks stay vector loops.
template <class Term>
uint32_t sum_until(size_t from, size_t n, uint32_t limit, Term term) {
  uint32_t sum = 0;
  for (size_t block = from; block < n && sum < limit; block += 256) {
    const size_t end = block + 256 < n ? block + 256 : n;
    for (size_t i = block; i < end; ++i) sum += term(i);
  }
  return sum;
}

uint32_t average_sum(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint32_t limit) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bpp; ++i) sum += magnitude(static_cast<uint8_t>(row[i] - above[i] / 2));
  return sum + sum_until(bpp, n, limit, [&](size_t i) {
           return magnitude(static_cast<uint8_t>(row[i] - (row[i - bpp] + above[i]) / 2));
         });
}

uint32_t paeth_sum(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint32_t limit) {
  const uint32_t sum = up_sum(row, above, bpp);  // without a left neighbour the predictor is the byte above
  return sum + sum_until(bpp, n, limit, [&](size_t i) {
           return magnitude(static_cast<uint8_t>(row[i] - paeth_predictor(row[i - bpp], above[i], above[i - bpp])));
         });
}

bool all_zero(const uint8_t* row, size_t n) {
  uint8_t any = 0;
  for (size_t i = 0; i < n; ++i) any |= row[i];
  return any == 0;
}

}  // namespace

int choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t row_bytes, size_t bpp) {
  const uint32_t up = up_sum(row, previous, row_bytes);
  // A row that repeats the one above: up gives nothing, and only a row of
  // zeros does as well with an earlier filter (none).
  if (up == 0) return all_zero(row, row_bytes) ? 0 : 2;
  // The first of the smallest sums wins, so a later filter counts only
  // while it stays below the best so far.
  std::array<uint32_t, 5> sums{none_sum(row, row_bytes), sub_sum(row, row_bytes, bpp), up, 0, 0};
  int best = 0;
  const auto consider = [&](int filter) {
    if (sums[static_cast<size_t>(filter)] < sums[static_cast<size_t>(best)]) best = filter;
  };
  consider(1);
  consider(2);
  sums[3] = average_sum(row, previous, row_bytes, bpp, sums[static_cast<size_t>(best)]);
  consider(3);
  sums[4] = paeth_sum(row, previous, row_bytes, bpp, sums[static_cast<size_t>(best)]);
  consider(4);
  return best;
}
