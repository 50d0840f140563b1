// What the graphics objects are on every system: the layout of a DIB
// section, its rows, selection, and the objects' ends. Each system's part
// makes the objects with their native parts (GfxPosix.cpp, GfxWin32.cpp).
#include <cassert>
#include <utility>

#include "gfx/Gfx.h"

namespace gfx {

DisplayContext::~DisplayContext() = default;

DibSection::DibSection(std::int32_t width, std::int32_t height, Layout layout, std::uint8_t* pixels,
                       NativePtr<Native> native)
    : width_(width),
      height_(height),
      layout_(layout),
      pixels_(pixels),
      native_(std::move(native)) {}

DibSection::~DibSection() { assert(selections_ == 0 && "bitmap released while selected"); }

Font::Font(LogFont values) : values_(std::move(values)) {}

Font::~Font() { assert(selections_ == 0 && "font released while selected"); }

MemoryContext::~MemoryContext() {
  assert(bitmap_ == nullptr && font_ == nullptr && "context released with objects selected");
}

std::optional<DibSection::Layout> DibSection::LayoutFor(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  // Sides up to 2^14 keep every product below 2^32.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  if (pixelBytes > kMaxPixelBytes) return std::nullopt;
  return Layout{stride, pixelBytes};
}

std::span<std::uint8_t> DibSection::Scanline(std::int32_t y) {
  return {Rows(0, y).get(), static_cast<std::size_t>(width_) * 3};
}

// Moves a context's slot to next: the object it leaves is selected once
// less, the one it takes once more.
template <class T>
void MemoryContext::Reselect(T*& slot, T* next) {
  if (slot != nullptr) --slot->selections_;
  slot = next;
  if (slot != nullptr) ++slot->selections_;
}

void MemoryContext::Restore(DibSection* bitmap) {
  Reselect(bitmap_, bitmap);
  SystemSelect(bitmap_);
}

void MemoryContext::Restore(Font* font) {
  Reselect(font_, font);
  SystemSelect(font_);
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

}  // namespace gfx
