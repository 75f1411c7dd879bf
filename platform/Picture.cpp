#include "Picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>

std::ostream& operator<<(std::ostream& out, Color color) {
  return out << "RGB(" << int(color.r) << "," << int(color.g) << "," << int(color.b) << ")";
}

void fill_pixels(uint8_t* at, size_t count, Color color) {
  constexpr size_t block = 48;  // sixteen pixels
  uint8_t pattern[block];
  for (size_t i = 0; i < block; i += 3) {
    pattern[i] = color.r;
    pattern[i + 1] = color.g;
    pattern[i + 2] = color.b;
  }
  size_t left = 3 * count;
  for (; left >= block; left -= block, at += block) std::memcpy(at, pattern, block);
  std::memcpy(at, pattern, left);
}

Picture::Picture(int width, int height) { set_size(width, height); }

namespace {

// Asks the system to map the fresh pages of bytes[0..length) in one step
// rather than one page fault at a time as they are first written (a large
// picture is megabytes of pages). Only a hint: where the system cannot, the
// pages are mapped on first write as before.
void map_pages_at_once(uint8_t* bytes, size_t length) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(bytes) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + length + page - 1) / page * page;
#if defined(MADV_HUGEPAGE)
  // Large pages where the system has them: a five-hundred-megabyte picture
  // is then a few hundred pages to map and to free, not a hundred thousand.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)bytes;
  (void)length;
#endif
}

// Pictures below this many bytes are left to the allocator's pages.
constexpr size_t large_picture_bytes = 1 << 20;

}  // namespace

// Keeps room for one byte per row beyond the pixels (see with_row_room).
void Picture::make_room(size_t length) {
  const size_t room = length + static_cast<size_t>(height_);
  if (room <= pixels_.capacity()) return;
  std::vector<uint8_t>().swap(pixels_);
  pixels_.reserve(room);
  if (length >= large_picture_bytes) map_pages_at_once(pixels_.data(), length);
}

void Picture::set_size(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const size_t length = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3;
  make_room(length);
  pixels_.assign(length, 0);
}

void Picture::copy_pixels_from(const Picture& source) {
  width_ = source.width_;
  height_ = source.height_;
  make_room(source.pixels_.size());
  pixels_.assign(source.pixels_.begin(), source.pixels_.end());
}

uint8_t* Picture::with_row_room() {
  pixels_.resize(pixels_.size() + static_cast<size_t>(height_));  // within the capacity: nothing moves
  return pixels_.data();
}

void Picture::end_row_room() { pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3); }

void Picture::release() {
  width_ = height_ = 0;
  std::vector<uint8_t>().swap(pixels_);
}

void Picture::fill(Color color) { fill_pixels(pixels_.data(), pixels_.size() / 3, color); }

uint8_t* Picture::row(int y) {
  if (y < 0 || y >= height_) throw std::out_of_range("picture row outside the picture");
  return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 3;
}

const uint8_t* Picture::row(int y) const { return const_cast<Picture*>(this)->row(y); }

Color Picture::pixel(int x, int y) const {
  if (!contains(x, y)) return Color{};
  const uint8_t* p = row(y) + 3 * x;
  return Color{p[0], p[1], p[2]};
}

void Picture::set_pixel(int x, int y, Color color) {
  if (!contains(x, y)) return;
  uint8_t* p = row(y) + 3 * x;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
}
