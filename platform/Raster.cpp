#include "Raster.h"

#include <algorithm>

namespace platform {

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
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    const std::span<std::uint8_t> row = bitmap.Scanline(y);
    for (std::int32_t x = area.left; x < area.right; ++x) {
      std::uint8_t* pixel = &row[static_cast<std::size_t>(x) * 3];
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
    }
  }
}

void BlendBlack(DibSection& bitmap, const Rect& clip, std::int64_t x, std::int64_t y,
                const CoverageMask& mask) {
  const Rect area = ClipRect(x, y, x + mask.width, y + mask.rows, clip, bitmap);
  if (area.Empty()) return;
  for (std::int32_t py = area.top; py < area.bottom; ++py) {
    const std::span<std::uint8_t> row = bitmap.Scanline(py);
    const std::size_t maskRow = static_cast<std::size_t>(py - y) * static_cast<std::size_t>(mask.width);
    for (std::int32_t px = area.left; px < area.right; ++px) {
      const unsigned keep = 255u - mask.coverage[maskRow + static_cast<std::size_t>(px - x)];
      if (keep == 255) continue;
      std::uint8_t* pixel = &row[static_cast<std::size_t>(px) * 3];
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * keep + 127) / 255);
      }
    }
  }
}

}  // namespace platform
