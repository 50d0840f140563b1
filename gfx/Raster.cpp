#include "gfx/Raster.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

// value * factor / 255, rounded down as the platform blends, without a
// division (exact for every product of two bytes).
std::uint8_t Scale(unsigned value, unsigned factor) {
  const unsigned product = value * factor;
  return static_cast<std::uint8_t>((product + 1 + (product >> 8)) >> 8);
}

// Whether the n bytes at p are all 0xFF: eight at a time.
bool AllWhite(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (word != ~std::uint64_t{0}) return false;
  }
  for (; i < n; ++i) {
    if (p[i] != 0xFF) return false;
  }
  return true;
}

// Copies n bytes a row into the rows under `to`, `from` moving on by
// fromStride a row. A glyph's short rows go in two overlapping moves of a
// fixed size, chosen once for all the rows, rather than through a call each.
template <std::size_t kChunk>
void CopyRowsOf(DibSection::RowCursor to, const std::uint8_t* from, std::size_t fromStride,
                std::size_t n, std::size_t rows) {
  for (; rows > 0; --rows, ++to, from += fromStride) {
    std::memcpy(to.get(), from, kChunk);
    std::memcpy(to.get() + n - kChunk, from + n - kChunk, kChunk);
  }
}

void CopyRows(DibSection::RowCursor to, const std::uint8_t* from, std::size_t fromStride,
              std::size_t n, std::size_t rows) {
  if (n >= 8 && n <= 16) {
    CopyRowsOf<8>(to, from, fromStride, n, rows);
  } else if (n > 16 && n <= 32) {
    CopyRowsOf<16>(to, from, fromStride, n, rows);
  } else {
    for (; rows > 0; --rows, ++to, from += fromStride) std::memcpy(to.get(), from, n);
  }
}

}  // namespace

void FillRect(DibSection& bitmap, const Rect& clip, std::int64_t left, std::int64_t top,
              std::int64_t right, std::int64_t bottom, Color color) {
  const Rect area = ClipRect(left, top, right, bottom, clip, bitmap);
  if (area.Empty()) return;
  const std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * 3;
  DibSection::RowCursor row = bitmap.Rows(area.left, area.top);
  // A grey, white as text backgrounds are, is one byte throughout.
  if (color.blue == color.green && color.green == color.red) {
    for (std::int32_t y = area.top; y < area.bottom; ++y, ++row) {
      std::memset(row.get(), color.blue, bytes);
    }
    return;
  }
  // One row of the colour, copied into each row of the area below it.
  std::uint8_t* const pattern = row.get();
  for (std::size_t i = 0; i < bytes; i += 3) {
    pattern[i] = color.blue;
    pattern[i + 1] = color.green;
    pattern[i + 2] = color.red;
  }
  const auto below = static_cast<std::size_t>(area.bottom - area.top - 1);
  CopyRows(++row, pattern, 0, bytes, below);
}

void BlendBlack(DibSection& bitmap, const Rect& clip, std::int64_t x, std::int64_t y,
                const CoverageMask& mask, bool onWhite) {
  if (mask.width <= 0 || mask.rows <= 0) return;
  const Rect area = ClipRect(x, y, x + mask.width, y + mask.rows, clip, bitmap);
  if (area.Empty()) return;
  const auto columns = static_cast<std::size_t>(area.right - area.left);
  const auto rows = static_cast<std::size_t>(area.bottom - area.top);
  const auto maskWidth = static_cast<std::size_t>(mask.width);
  const std::size_t first =
      static_cast<std::size_t>(area.top - y) * maskWidth + static_cast<std::size_t>(area.left - x);
  DibSection::RowCursor row = bitmap.Rows(area.left, area.top);
  // On white, with its look over white at hand, the mask's rows are plain
  // copies: the common glyph, wholly inside, in one go.
  if (onWhite && !mask.overWhite.empty()) {
    CopyRows(row, mask.overWhite.data() + first * 3, maskWidth * 3, columns * 3, rows);
    return;
  }
  const std::uint8_t* coverage = mask.coverage.data() + first;
  for (std::size_t r = 0; r < rows; ++r, ++row, coverage += maskWidth) {
    std::uint8_t* pixel = row.get();
    // A row still white under the mask, as most are (text on its
    // background), takes the coverage itself: scaling is exact, so white
    // becomes keep, without a branch per pixel.
    if (onWhite || AllWhite(pixel, columns * 3)) {
      if (!mask.overWhite.empty()) {
        const std::uint8_t* const look =
            mask.overWhite.data() + (coverage - mask.coverage.data()) * 3;
        CopyRows(row, look, 0, columns * 3, 1);
        continue;
      }
      for (std::size_t i = 0; i < columns; ++i) {
        const auto keep = static_cast<std::uint8_t>(255u - coverage[i]);
        pixel[3 * i] = pixel[3 * i + 1] = pixel[3 * i + 2] = keep;
      }
      continue;
    }
    for (std::size_t i = 0; i < columns; ++i, pixel += 3) {
      const unsigned keep = 255u - coverage[i];
      if (keep == 255) continue;
      // Scaling is exact, so white becomes keep itself: only where glyphs
      // overlap is anything scaled.
      if ((pixel[0] & pixel[1] & pixel[2]) == 255) {
        pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(keep);
        continue;
      }
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = Scale(pixel[channel], keep);
    }
  }
}

}  // namespace gfx
