// What the graphics objects are on every system: the layout of a DIB
// section, its rows, and selection. Each system's part makes and ends the
// objects, with their native parts (GfxPosix.cpp, GfxWin32.cpp).
#include <cassert>

#include "platform/Gfx.h"

namespace platform {

std::optional<DibSection::Layout> DibSection::LayoutFor(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  // Sides up to 2^14 keep every product below 2^32.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  if (pixelBytes > kMaxPixelBytes) return std::nullopt;
  return Layout{stride, pixelBytes};
}

std::span<std::uint8_t> DibSection::Scanline(std::int32_t y) {
  assert(y >= 0 && y < height_);
  // Bottom-up: the top row is the last one in memory.
  const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
  return Pixels().subspan(row * layout_.stride, static_cast<std::size_t>(width_) * 3);
}

Selection<DibSection> MemoryContext::Select(DibSection& bitmap) {
  DibSection* previous = bitmap_;
  Restore(&bitmap);
  return {this, previous};
}

Selection<Font> MemoryContext::Select(Font& font) {
  Font* previous = font_;
  Restore(&font);
  return {this, previous};
}

}  // namespace platform
