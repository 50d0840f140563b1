#include "platform/Raster.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// value * factor / 255, rounded to nearest, without a division.
std::uint8_t Scale(unsigned value, unsigned factor) {
  const unsigned product = value * factor + 128;
  return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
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

// Copies rows of n bytes, `from` moving on by n a row and `to` back by
// `stride` (bitmap rows lie bottom-up). A glyph's short rows go in two
// overlapping moves of a fixed size, chosen once for all the rows, rather
// than through a call each.
template <std::size_t kChunk>
void CopyRowsOf(std::uint8_t* to, std::size_t stride, const std::uint8_t* from, std::size_t n,
                std::size_t rows) {
  for (; rows > 0; --rows, to -= stride, from += n) {
    std::memcpy(to, from, kChunk);
    std::memcpy(to + n - kChunk, from + n - kChunk, kChunk);
  }
}

void CopyRows(std::uint8_t* to, std::size_t stride, const std::uint8_t* from, std::size_t n,
              std::size_t rows) {
  if (n >= 8 && n <= 16) {
    CopyRowsOf<8>(to, stride, from, n, rows);
  } else if (n > 16 && n <= 32) {
    CopyRowsOf<16>(to, stride, from, n, rows);
  } else {
    for (; rows > 0; --rows, to -= stride, from += n) std::memcpy(to, from, n);
  }
}

}  // namespace

Rect ClipRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              const Rect& clip, const DibSection& bitmap) {
  const Rect bounds = bitmap.Bounds();
  const auto l = std::max({left, std::int64_t{clip.left}, std::int64_t{bounds.left}});
  const auto t = std::max({top, std::int64_t{clip.top}, std::int64_t{bounds.top}});
  const auto r = std::min({right, std::int64_t{clip.right}, std::int64_t{bounds.right}});
  const auto b = std::min({bottom, std::int64_t{clip.bottom}, std::int64_t{bounds.bottom}});
  if (l >= r || t >= b) return {};
  // Inside the bitmap now, so every value fits 32 bits.
  return {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
          static_cast<std::int32_t>(b)};
}

void FillRect(DibSection& bitmap, const Rect& clip, std::int64_t left, std::int64_t top,
              std::int64_t right, std::int64_t bottom, std::uint8_t blue, std::uint8_t green,
              std::uint8_t red) {
  const Rect area = ClipRect(left, top, right, bottom, clip, bitmap);
  if (area.Empty()) return;
  const std::size_t first = static_cast<std::size_t>(area.left) * 3;
  const std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * 3;
  // A grey, white as text backgrounds are, is one byte throughout.
  if (blue == green && green == red) {
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
      std::memset(bitmap.Scanline(y).subspan(first, bytes).data(), blue, bytes);
    }
    return;
  }
  // One row of the colour, copied into each row of the area.
  const std::span<std::uint8_t> pattern = bitmap.Scanline(area.top).subspan(first, bytes);
  for (std::size_t i = 0; i < bytes; i += 3) {
    pattern[i] = blue;
    pattern[i + 1] = green;
    pattern[i + 2] = red;
  }
  for (std::int32_t y = area.top + 1; y < area.bottom; ++y) {
    std::ranges::copy(pattern, bitmap.Scanline(y).subspan(first, bytes).begin());
  }
}

void BlendBlack(DibSection& bitmap, const Rect& clip, std::int64_t x, std::int64_t y,
                const CoverageMask& mask, bool onWhite) {
  if (mask.width <= 0 || mask.rows <= 0) return;
  const std::size_t stride = bitmap.Stride();
  // The common glyph: on white, wholly inside the clip and the bitmap, its
  // look over white at hand. Its rows are plain copies.
  if (onWhite && !mask.overWhite.empty() && x >= std::max(clip.left, 0) &&
      y >= std::max(clip.top, 0) && x + mask.width <= std::min(clip.right, bitmap.Width()) &&
      y + mask.rows <= std::min(clip.bottom, bitmap.Height())) {
    std::uint8_t* const pixel = bitmap.Pixels().data() + static_cast<std::size_t>(x) * 3 +
                                static_cast<std::size_t>(bitmap.Height() - 1 - y) * stride;
    CopyRows(pixel, stride, mask.overWhite.data(), static_cast<std::size_t>(mask.width) * 3,
             static_cast<std::size_t>(mask.rows));
    return;
  }
  const Rect area = ClipRect(x, y, x + mask.width, y + mask.rows, clip, bitmap);
  if (area.Empty()) return;
  const auto columns = static_cast<std::size_t>(area.right - area.left);
  const auto maskWidth = static_cast<std::size_t>(mask.width);
  const std::uint8_t* coverage = mask.coverage.data() +
                                 static_cast<std::size_t>(area.top - y) * maskWidth +
                                 static_cast<std::size_t>(area.left - x);
  // Rows lie bottom-up: row py is this many strides from the start.
  std::uint8_t* const first = bitmap.Pixels().data() + static_cast<std::size_t>(area.left) * 3 +
                              static_cast<std::size_t>(bitmap.Height() - 1 - area.top) * stride;
  const auto rows = static_cast<std::size_t>(area.bottom - area.top);
  for (std::size_t row = 0; row < rows; ++row, coverage += maskWidth) {
    std::uint8_t* pixel = first - row * stride;
    // A row still white under the mask, as most are (text on its
    // background), takes the coverage itself: scaling is exact, so white
    // becomes keep, without a branch per pixel.
    if (onWhite || AllWhite(pixel, columns * 3)) {
      if (!mask.overWhite.empty()) {
        CopyRows(pixel, stride, mask.overWhite.data() + (coverage - mask.coverage.data()) * 3,
                 columns * 3, 1);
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

}  // namespace platform
