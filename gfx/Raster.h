// Pixel operations on a DIB section. Each clips once to a rectangle and the
// bitmap, then walks rows through DibSection::Rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "gfx/Gfx.h"

namespace gfx {

// A coverage mask: rows * width bytes, top row first, 0 = none, 255 = full.
struct CoverageMask {
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::span<const std::uint8_t> coverage;
  // Optionally, the mask as it looks drawn over white: per pixel 255 minus
  // the coverage, three times (rows * width * 3 bytes). Rows that lie on
  // white are copied from it.
  std::span<const std::uint8_t> overWhite{};
};

// rect intersected with the bitmap and with clip; 64-bit input so that
// positions far outside every bitmap clip to nothing.
inline Rect ClipRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                     const Rect& clip, const DibSection& bitmap) {
  const std::int64_t l = std::max({left, std::int64_t{clip.left}, std::int64_t{0}});
  const std::int64_t t = std::max({top, std::int64_t{clip.top}, std::int64_t{0}});
  const std::int64_t r = std::min({right, std::int64_t{clip.right}, std::int64_t{bitmap.Width()}});
  const std::int64_t b =
      std::min({bottom, std::int64_t{clip.bottom}, std::int64_t{bitmap.Height()}});
  if (l >= r || t >= b) return {};
  // Inside the bitmap now, so every value fits 32 bits.
  return {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
          static_cast<std::int32_t>(b)};
}

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
inline constexpr Color kWhite{0xFF, 0xFF, 0xFF};

// Sets every pixel of rect (inside clip) to one colour.
void FillRect(DibSection& bitmap, const Rect& clip, std::int64_t left, std::int64_t top,
              std::int64_t right, std::int64_t bottom, Color color);

// Darkens the pixels under the mask, its top-left corner at (x, y), towards
// black by each pixel's coverage. onWhite: the caller knows every pixel
// under the mask to be white, which spares looking.
void BlendBlack(DibSection& bitmap, const Rect& clip, std::int64_t x, std::int64_t y,
                const CoverageMask& mask, bool onWhite = false);

}  // namespace gfx
