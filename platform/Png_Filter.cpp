#include "Png_Filter.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Each filter's bytes are made a block at a time by plain loops, which the
// compiler turns into vector code (this file is built with -O3), and the
// block's magnitudes are summed with one vector step per 16 bytes. A filter
// is given up as soon as its running sum shows it can no longer win.
namespace {

constexpr size_t block_bytes = 128;

// The magnitude of a filtered byte read as a signed one.
inline uint32_t magnitude(uint8_t v) { return v < 128 ? v : 256u - v; }

// The sum of the magnitudes of bytes[0..n).
uint32_t magnitude_sum(const uint8_t* bytes, size_t n) {
  size_t i = 0;
  uint32_t sum = 0;
#if defined(__SSE2__)
  // min(v, -v) as unsigned bytes is the magnitude; the sum of absolute
  // differences from zero adds eight of them at a time.
  __m128i sums = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i m = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(m, _mm_setzero_si128()));
  }
  sum = static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
#endif
  for (; i < n; ++i) sum += magnitude(bytes[i]);
  return sum;
}

inline int16_t distance(int16_t v) { return v < 0 ? static_cast<int16_t>(-v) : v; }

// Sixteen-bit arithmetic (every term lies within +-510) and no
// short-circuits keep the loops vector code, eight bytes a step.
inline uint8_t paeth_predictor(int16_t a, int16_t b, int16_t c) {
  const int16_t pa = distance(static_cast<int16_t>(b - c)), pb = distance(static_cast<int16_t>(a - c)),
                pc = distance(static_cast<int16_t>(a + b - 2 * c));
  const bool take_a = (pa <= pb) & (pa <= pc);
  const int16_t b_or_c = pb <= pc ? b : c;
  return static_cast<uint8_t>(take_a ? a : b_or_c);
}

// The rows a filter reads: this row, the one above, and the bytes per pixel.
struct Rows {
  const uint8_t* row;
  const uint8_t* above;
  size_t n;
  size_t bpp;
};

// Each filter's byte i: `first` for the first bpp bytes, whose left
// neighbours read as 0 (Paeth's predictor is then the byte above), `at`
// for the bytes after them.
struct None {
  static uint8_t first(const Rows& r, size_t i) { return r.row[i]; }
  static uint8_t at(const Rows& r, size_t i) { return r.row[i]; }
};
struct Sub {
  static uint8_t first(const Rows& r, size_t i) { return r.row[i]; }
  static uint8_t at(const Rows& r, size_t i) { return static_cast<uint8_t>(r.row[i] - r.row[i - r.bpp]); }
};
struct Up {
  static uint8_t first(const Rows& r, size_t i) { return at(r, i); }
  static uint8_t at(const Rows& r, size_t i) { return static_cast<uint8_t>(r.row[i] - r.above[i]); }
};
struct Average {
  static uint8_t first(const Rows& r, size_t i) { return static_cast<uint8_t>(r.row[i] - r.above[i] / 2); }
  static uint8_t at(const Rows& r, size_t i) {
    return static_cast<uint8_t>(r.row[i] - (static_cast<uint16_t>(r.row[i - r.bpp] + r.above[i]) >> 1));
  }
};
struct Paeth {
  static uint8_t first(const Rows& r, size_t i) { return Up::at(r, i); }
  static uint8_t at(const Rows& r, size_t i) {
    return static_cast<uint8_t>(r.row[i] - paeth_predictor(r.row[i - r.bpp], r.above[i], r.above[i - r.bpp]));
  }
};

// Writes the filter's bytes start..start + count - 1 into out.
template <class Filter>
void filter_block(const Rows& r, size_t start, size_t count, uint8_t* out) {
  for (size_t k = 0; k < count; ++k) out[k] = Filter::at(r, start + k);
}

#if defined(__SSE2__)
// Paeth's predictor sixteen bytes at a time in byte arithmetic (the plain
// loop needs sixteen-bit lanes): with pa = |b - c| and pb = |a - c|, the
// third distance |a + b - 2c| is pa + pb, not below either, when b - c and
// a - c have one sign, and |pa - pb| when their signs differ.
inline __m128i at_most(__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_min_epu8(x, y), x); }
inline __m128i distance(__m128i x, __m128i y) { return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)); }
inline __m128i either(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

inline __m128i paeth_predictor(__m128i a, __m128i b, __m128i c) {
  const __m128i pa = distance(b, c), pb = distance(a, c), pc_if_signs_differ = distance(pa, pb);
  const __m128i one_sign = _mm_cmpeq_epi8(at_most(c, b), at_most(c, a));
  const __m128i take_a = _mm_and_si128(at_most(pa, pb), _mm_or_si128(one_sign, at_most(pa, pc_if_signs_differ)));
  const __m128i take_b = _mm_or_si128(one_sign, at_most(pb, pc_if_signs_differ));
  return either(take_a, a, either(take_b, b, c));
}

template <>
void filter_block<Paeth>(const Rows& r, size_t start, size_t count, uint8_t* out) {
  const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    const size_t i = start + k;
    const __m128i predicted = paeth_predictor(load(r.row + i - r.bpp), load(r.above + i), load(r.above + i - r.bpp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_sub_epi8(load(r.row + i), predicted));
  }
  for (; k < count; ++k) out[k] = Paeth::at(r, start + k);
}
#endif

// The filter's sum over the row, or a partial sum of at least limit once
// it reaches limit (the filter has then lost).
template <class Filter>
uint32_t sum_below(const Rows& r, uint32_t limit) {
  uint32_t sum = 0;
  for (size_t i = 0; i < r.bpp; ++i) sum += magnitude(Filter::first(r, i));
  std::array<uint8_t, block_bytes> filtered;
  for (size_t start = r.bpp; start < r.n && sum < limit; start += block_bytes) {
    const size_t count = std::min(block_bytes, r.n - start);
    filter_block<Filter>(r, start, count, filtered.data());
    sum += magnitude_sum(filtered.data(), count);
  }
  return sum;
}

// The filter's bytes of the whole row.
template <class Filter>
void filter_row(const Rows& r, uint8_t* out) {
  for (size_t i = 0; i < r.bpp; ++i) out[i] = Filter::first(r, i);
  if (r.n > r.bpp) filter_block<Filter>(r, r.bpp, r.n - r.bpp, out + r.bpp);
}

}  // namespace

int choose_png_filter(const uint8_t* row, const uint8_t* previous, size_t row_bytes, size_t bpp) {
  const Rows rows{row, previous, row_bytes, bpp < row_bytes ? bpp : row_bytes};
  // The filters are tried with the likely winners first (up on the flat
  // pictures maps make, then Paeth and sub), each only while it can still
  // beat the best so far: a smaller sum, or the same sum from an earlier
  // filter. The choice is the first of the smallest sums whatever the order.
  int best = 2;
  uint32_t best_sum = sum_below<Up>(rows, UINT32_MAX);
  const auto consider = [&](int filter, auto sum_of) {
    const uint32_t limit = best_sum + (filter < best ? 1 : 0);
    const uint32_t sum = sum_of(rows, limit);
    if (sum < limit) {
      best = filter;
      best_sum = sum;
    }
  };
  consider(4, sum_below<Paeth>);
  consider(1, sum_below<Sub>);
  consider(3, sum_below<Average>);
  consider(0, sum_below<None>);
  return best;
}

void filter_png_row(int filter, const uint8_t* row, const uint8_t* previous, size_t row_bytes, size_t bpp,
                    uint8_t* out) {
  const Rows rows{row, previous, row_bytes, bpp < row_bytes ? bpp : row_bytes};
  switch (filter) {
    case 0: filter_row<None>(rows, out); break;
    case 1: filter_row<Sub>(rows, out); break;
    case 2: filter_row<Up>(rows, out); break;
    case 3: filter_row<Average>(rows, out); break;
    default: filter_row<Paeth>(rows, out); break;
  }
}

void unfilter_png_row(int filter, const uint8_t* filtered, const uint8_t* previous, size_t row_bytes, size_t bpp,
                      uint8_t* out) {
  const size_t first = bpp < row_bytes ? bpp : row_bytes;  // bytes without a left neighbour
  switch (filter) {
    case 0:
      for (size_t i = 0; i < row_bytes; ++i) out[i] = filtered[i];
      break;
    case 1:
      for (size_t i = 0; i < first; ++i) out[i] = filtered[i];
      for (size_t i = first; i < row_bytes; ++i) out[i] = static_cast<uint8_t>(filtered[i] + out[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < row_bytes; ++i) out[i] = static_cast<uint8_t>(filtered[i] + previous[i]);
      break;
    case 3:
      for (size_t i = 0; i < first; ++i) out[i] = static_cast<uint8_t>(filtered[i] + previous[i] / 2);
      for (size_t i = first; i < row_bytes; ++i)
        out[i] = static_cast<uint8_t>(filtered[i] + (out[i - bpp] + previous[i]) / 2);
      break;
    default:
      for (size_t i = 0; i < first; ++i) out[i] = static_cast<uint8_t>(filtered[i] + previous[i]);
      for (size_t i = first; i < row_bytes; ++i)
        out[i] = static_cast<uint8_t>(filtered[i] + paeth_predictor(out[i - bpp], previous[i], previous[i - bpp]));
      break;
  }
}
