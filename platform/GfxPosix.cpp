// The graphics layer on POSIX systems: fonts found by fontconfig and
// rasterised by FreeType (FontFace), drawn into bitmaps in the C heap.
#include "platform/Gfx.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/FontFace.h"
#include "platform/Raster.h"
#include "platform/TextLayout.h"

namespace platform {

// The font engine that the display's memory contexts realise fonts with.
struct DisplayContext::Native {
  std::shared_ptr<FontEngine> engine;
};

// The pixel memory, from the C heap.
struct DibSection::Native {
  struct Free {
    void operator()(std::uint8_t* memory) const noexcept { std::free(memory); }
  };
  std::unique_ptr<std::uint8_t, Free> memory;
};

// Nothing per font: the memory context realises the selected one.
struct Font::Native {};

struct MemoryContext::Native {
  std::shared_ptr<FontEngine> engine;
  std::unique_ptr<FontFace> face;  // the selected font realised
};

namespace {

// The code point at index, index moved past it: a unit outside the
// surrogates is one itself, without a call.
char32_t Next(std::u16string_view text, std::size_t& index) {
  const char16_t unit = text[index];
  if (unit < 0xD800 || unit > 0xDFFF) {
    ++index;
    return unit;
  }
  return NextCodePoint(text, index);
}

}  // namespace

DisplayContext::DisplayContext() : native_(std::make_unique<Native>(Native{AcquireFontEngine()})) {}
DisplayContext::~DisplayContext() = default;

DibSection::DibSection(std::int32_t width, std::int32_t height, Layout layout, std::uint8_t* pixels,
                       std::unique_ptr<Native> native)
    : width_(width),
      height_(height),
      layout_(layout),
      pixels_(pixels),
      native_(std::move(native)) {}

DibSection::~DibSection() { assert(selections_ == 0 && "bitmap released while selected"); }

Font::Font(LogFont values) : values_(std::move(values)) {}

Font::~Font() { assert(selections_ == 0 && "font released while selected"); }

std::unique_ptr<DibSection> DibSection::Create(std::int32_t width, std::int32_t height,
                                               std::uint8_t fill) {
  const std::optional<Layout> layout = LayoutFor(width, height);
  if (!layout) return nullptr;
  // Section memory: filled, and refused with an error rather than an
  // exception when there is none. From the C allocator, which hands the
  // memory of the last bitmap, already mapped, to the next one of its size:
  // fresh pages, faulted in one by one, cost more than all the drawing.
  // Zeroed by calloc, which knows when fresh memory is zero already;
  // another fill is written once, not over zeros.
  void* memory = fill == 0 ? std::calloc(1, layout->pixelBytes) : std::malloc(layout->pixelBytes);
  if (memory == nullptr) return nullptr;
#if defined(MADV_POPULATE_WRITE)
  // The first bitmap of a process gets fresh pages: they are faulted in at
  // once, in one call rather than one fault per page. Later ones mostly get
  // pages already there, which the call would only walk.
  static std::atomic<bool> first{true};
  if (first.exchange(false, std::memory_order_relaxed)) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + layout->pixelBytes) / page * page;
    if (end > begin)
      (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
#endif
  auto native = std::make_unique<DibSection::Native>(DibSection::Native{
      std::unique_ptr<std::uint8_t, DibSection::Native::Free>(static_cast<std::uint8_t*>(memory))});
  std::uint8_t* pixels = native->memory.get();
  if (fill != 0) std::fill_n(pixels, layout->pixelBytes, fill);
  return std::make_unique<DibSection>(width, height, *layout, pixels, std::move(native));
}

MemoryContext::MemoryContext(const DisplayContext& display)
    : native_(std::make_unique<Native>(Native{display.native_->engine, nullptr})) {}

MemoryContext::~MemoryContext() {
  assert(bitmap_ == nullptr && font_ == nullptr && "context released with objects selected");
}

void MemoryContext::Restore(DibSection* bitmap) {
  if (bitmap_ != nullptr) --bitmap_->selections_;
  bitmap_ = bitmap;
  if (bitmap_ != nullptr) ++bitmap_->selections_;
}

void MemoryContext::Restore(Font* font) {
  if (font_ != nullptr) --font_->selections_;
  font_ = font;
  native_->face.reset();
  if (font_ != nullptr) {
    ++font_->selections_;
    native_->face = FontFace::Load(native_->engine, font_->values_);
  }
}

void MemoryContext::DrawText(std::u16string_view text, const Rect& rect) {
  FontFace* const face = native_->face.get();
  if (bitmap_ == nullptr || face == nullptr) return;
  const Rect clip = ClipRect(rect.left, rect.top, rect.right, rect.bottom, rect, *bitmap_);
  if (clip.Empty()) return;
  const std::int64_t cell = face->CellHeight();
  const std::int64_t ascent = face->Ascent();
  for (const PlacedLine& line : PlaceLines(text, rect.left, rect.top, cell)) {
    if (line.top >= clip.bottom) break;
    if (line.top + cell <= clip.top) continue;
    // The opaque background goes under the whole visible line first, so that
    // it never covers a neighbouring glyph's overhang.
    std::int64_t right = line.left;
    for (std::size_t i = 0; i < line.text.size() && right < clip.right;) {
      right += face->Advance(Next(line.text, i));
    }
    FillRect(*bitmap_, clip, line.left, line.top, right, line.top + cell, 0xFF, 0xFF, 0xFF);
    // A glyph inside that background, right of every glyph drawn on it so
    // far, lands on white alone.
    std::int64_t x = line.left, inked = line.left;
    for (std::size_t i = 0; i < line.text.size() && x < clip.right;) {
      const FontFace::Glyph glyph = face->Render(Next(line.text, i));
      const std::int64_t left = x + glyph.left, top = line.top + ascent - glyph.top;
      const bool onWhite = left >= inked && left + glyph.mask.width <= right && top >= line.top &&
                           top + glyph.mask.rows <= line.top + cell;
      BlendBlack(*bitmap_, clip, left, top, glyph.mask, onWhite);
      if (glyph.mask.width > 0 && glyph.mask.rows > 0)
        inked = std::max(inked, left + glyph.mask.width);
      x += glyph.advance;
    }
  }
}

}  // namespace platform
