// The graphics layer on POSIX systems: fonts found by fontconfig and
// rasterised by FreeType (FontFace), drawn into bitmaps in memory of the
// process (the C heap, or a mapping for the first one).
#include "gfx/Gfx.h"
#include "gfx/GfxNative.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>

#include "gfx/ComplexText.h"
#include "gfx/FontFace.h"
#include "gfx/Raster.h"
#include "gfx/TextLayout.h"
#include "platform/Cp1252.h"

namespace gfx {

// The font engine that the display's memory contexts realise fonts with.
struct DisplayContext::Native {
  std::shared_ptr<FontEngine> engine;
};

// The pixel memory: from the C heap, or a mapping of its own (see Create).
struct DibSection::Native {
  struct Free {
    std::size_t mapped = 0;  // the mapping's length; 0 for heap memory
    void operator()(std::uint8_t* memory) const noexcept {
      if (mapped != 0) {
        ::munmap(memory, mapped);
      } else {
        std::free(memory);
      }
    }
  };
  std::unique_ptr<std::uint8_t, Free> memory;
};

// Nothing per font: the memory context realises the selected one.
struct Font::Native {};

struct MemoryContext::Native {
  std::shared_ptr<FontEngine> engine;
  std::unique_ptr<FontFace> face;  // the selected font realised
};

template struct NativeDelete<DisplayContext::Native>;
template struct NativeDelete<DibSection::Native>;
template struct NativeDelete<Font::Native>;
template struct NativeDelete<MemoryContext::Native>;

namespace {

// Longer lines than this (65,536 UTF-16 units, far beyond what a text file's
// line can be) are drawn a character at a time: FriBidi and HarfBuzz count
// in int.
constexpr std::size_t kMaxShapedUnits = std::size_t{1} << 16;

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

// The first bitmap of a process can only get fresh pages, and faulting them
// in one by one costs more than all the drawing (several microseconds a
// page where the system runs under a hypervisor). So it gets a mapping of
// its own, aligned for transparent huge pages where the system has them,
// and faulted in whole in one call: a 640 x 480 page then costs one fault
// rather than 225. Later bitmaps come from the C heap, which mostly hands
// back pages already mapped, and so do small ones (below a quarter of a
// huge page), whose few faults cost less than a huge page's clearing.
// Null (and `mapped` 0) when the heap serves.
void* FreshMapping(std::size_t bytes, std::size_t& mapped) {
  mapped = 0;
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes < kHuge / 4) return nullptr;
  static std::atomic<bool> first{true};
  if (!first.exchange(false, std::memory_order_relaxed)) return nullptr;
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHuge) return nullptr;
  const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
  // Mapped a huge page larger, then cut to the aligned part.
  void* const spare =
      ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (spare == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<std::uintptr_t>(spare);
  const std::uintptr_t aligned = (begin + kHuge - 1) / kHuge * kHuge;
  if (aligned > begin) ::munmap(spare, aligned - begin);
  if (const std::uintptr_t tail = begin + kHuge - aligned; tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* const memory = reinterpret_cast<void*>(aligned);
  // Both are hints. Only the bitmap's own bytes are faulted in: a huge page
  // comes whole; without huge pages, the small ones under the bitmap come in
  // one call, and the rest of the mapping is never touched. Where the call
  // is refused, the first writes fault the pages in.
  (void)::madvise(memory, length, MADV_HUGEPAGE);
  (void)::madvise(memory, bytes, MADV_POPULATE_WRITE);
  mapped = length;
  return memory;
#else
  (void)bytes;
  return nullptr;
#endif
}

}  // namespace

DisplayContext::DisplayContext() : native_(std::make_unique<Native>(Native{AcquireFontEngine()})) {}
std::unique_ptr<DibSection> DibSection::Create(std::int32_t width, std::int32_t height,
                                               std::uint8_t fill) {
  const std::optional<Layout> layout = LayoutFor(width, height);
  if (!layout) return nullptr;
  // Section memory: filled, and refused with an error rather than an
  // exception when there is none.
  DibSection::Native::Free release;
  void* memory = FreshMapping(layout->pixelBytes, release.mapped);
  if (memory == nullptr) {
    // From the C allocator, which hands the memory of the last bitmap,
    // already mapped, to the next one of its size. Zeroed by calloc, which
    // knows when fresh memory is zero already; another fill is written
    // once, not over zeros.
    memory = fill == 0 ? std::calloc(1, layout->pixelBytes) : std::malloc(layout->pixelBytes);
    if (memory == nullptr) return nullptr;
  }
  auto native = std::make_unique<DibSection::Native>(
      DibSection::Native{std::unique_ptr<std::uint8_t, DibSection::Native::Free>(
          static_cast<std::uint8_t*>(memory), release)});
  std::uint8_t* pixels = native->memory.get();
  if (fill != 0) std::fill_n(pixels, layout->pixelBytes, fill);
  return std::make_unique<DibSection>(width, height, *layout, pixels, std::move(native));
}

MemoryContext::MemoryContext(const DisplayContext& display)
    : native_(std::make_unique<Native>(Native{display.native_->engine, nullptr})) {}

// The bitmap is drawn into through its pixels: nothing to realise.
void MemoryContext::SystemSelect(DibSection*) {}

void MemoryContext::SystemSelect(Font* font) {
  native_->face.reset();
  if (font != nullptr) native_->face = FontFace::Load(native_->engine, font->values_);
}

namespace {

// Where a line lands: its background inside the rectangle (and the page),
// its ink there too and also above the rectangle's top, up to the page's
// top edge, so that marks which rise above the line (those of linked faces,
// stacked ones) are drawn whole, into the line above. Windows-1252's
// characters drawn a character at a time keep to the rectangle, as the
// Windows build draws them: its text is clipped to the rectangle, and the
// face's accented capitals overshoot the cell by a pixel at some sizes (15
// and 20 pixels among them), which it cuts.
struct LineClip {
  Rect box;
  Rect ink;
  const Rect& Of(char32_t simple) const {
    // Latin-1 at a glance; the code page's few others looked up.
    return simple < 0x100 || (simple < 0x2200 && platform::IsCp1252Character(simple)) ? box : ink;
  }
};

// The glyphs of one line over its opaque background, which goes under the
// whole line first (from its left edge to `right`), so that it never covers
// a neighbouring glyph's overhang. A glyph inside that background, right of
// every glyph drawn on it so far, lands on white alone; one that overlaps
// another (a mark on its base) is blended with it.
class InkedLine {
 public:
  InkedLine(DibSection& bitmap, const LineClip& clip, const PlacedLine& line, std::int64_t right,
            std::int64_t cell)
      : bitmap_(bitmap),
        ink_(clip.ink),
        top_(line.top),
        bottom_(line.top + cell),
        right_(right),
        inked_(line.left) {
    FillRect(bitmap, clip.box, line.left, top_, right, bottom_, kWhite);
  }

  // The glyph's mask with its top-left corner at (left, top), inside clip
  // (by default, the line's ink clip).
  void Draw(const FontFace::Glyph& glyph, std::int64_t left, std::int64_t top) {
    Draw(glyph, left, top, ink_);
  }
  void Draw(const FontFace::Glyph& glyph, std::int64_t left, std::int64_t top, const Rect& clip) {
    const bool onWhite = left >= inked_ && left + glyph.mask.width <= right_ && top >= top_ &&
                         top + glyph.mask.rows <= bottom_;
    BlendBlack(bitmap_, clip, left, top, glyph.mask, onWhite);
    if (glyph.mask.width > 0 && glyph.mask.rows > 0)
      inked_ = std::max(inked_, left + glyph.mask.width);
  }

 private:
  DibSection& bitmap_;
  const Rect& ink_;
  std::int64_t top_, bottom_, right_;
  std::int64_t inked_;  // right of every glyph drawn so far
};

// A line in which every character is simple: a character at a time, left
// to right, each with its own advance. True when it is cut at a side.
bool DrawSimpleLine(DibSection& bitmap, const LineClip& clip, FontFace& face,
                    const PlacedLine& line) {
  std::int64_t right = line.left;
  for (std::size_t i = 0; i < line.text.size() && right < clip.box.right;) {
    right += face.Advance(Next(line.text, i));
  }
  InkedLine inked(bitmap, clip, line, right, face.CellHeight());
  const std::int64_t baseline = line.top + face.Ascent();
  std::int64_t x = line.left;
  InkExtent extent;
  std::size_t i = 0;
  while (i < line.text.size() && x < clip.box.right) {
    const char32_t c = Next(line.text, i);
    const Rect& glyphClip = clip.Of(c);
    const FontFace::Glyph glyph = face.Render(c, glyphClip, x, baseline);
    inked.Draw(glyph, x + glyph.left, baseline - glyph.top, glyphClip);
    extent.Add(c, x, glyph.advance);
    x += glyph.advance;
  }
  // What lies past the right edge shows nothing unless it is more than blanks.
  while (i < line.text.size() && !extent.Past(clip.box.left, clip.box.right))
    extent.Add(Next(line.text, i), clip.box.right, 1);
  return extent.Past(clip.box.left, clip.box.right);
}

// 1/64 pixel to the nearest pixel, halves up.
std::int64_t Pixels(std::int64_t units) { return (units + 32) >> 6; }

// The ink a shaped line may lay, in pixels of its glyphs' masks where they
// show: kInkLayers times the rectangle's width by the cell's height.
// Ordinary text lays less than one such layer; only glyphs stacked in one
// place (marks on marks, at the largest sizes) go past it, each at the
// cost of its whole area, and what is left of the line then is not drawn.
constexpr std::int64_t kInkLayers = 4;

// Any other line: shaped, in visual order, on the same background; a
// right-to-left paragraph ends at `right`. True when it is cut at a side.
bool DrawShapedLine(DibSection& bitmap, const LineClip& clip, FontFace& face, PlacedLine line,
                    bool rightToLeft, std::int64_t right) {
  const ShapedLine shaped = ShapeLine(face, line.text, rightToLeft);
  line.left = LineLeft(line.left, right, Pixels(shaped.width), rightToLeft);
  // Where the characters that show something stand.
  const std::vector<std::uint32_t> text = CodePoints(line.text);
  InkExtent extent;
  for (const PlacedGlyph& placed : shaped.glyphs) {
    const char32_t c = placed.cluster < text.size() ? text[placed.cluster] : U'?';
    extent.Add(c, line.left + Pixels(placed.pen),
               Pixels(placed.pen + placed.advance) - Pixels(placed.pen));
  }
  InkedLine inked(bitmap, clip, line, line.left + Pixels(shaped.width), face.CellHeight());
  const std::int64_t baseline = line.top + face.Ascent();
  const std::int64_t budget =
      kInkLayers * (clip.ink.right - clip.ink.left) * std::int64_t{face.CellHeight()};
  std::int64_t laid = 0;
  for (const PlacedGlyph& placed : shaped.glyphs) {
    if (laid >= budget) break;
    const std::int64_t x = line.left + Pixels(placed.x), y = baseline - Pixels(placed.y);
    const FontFace::Glyph glyph = face.RenderGlyph(placed.slot, placed.index, clip.ink, x, y);
    const std::int64_t left = x + glyph.left, top = y - glyph.top;
    const Rect shown =
        ClipRect(left, top, left + glyph.mask.width, top + glyph.mask.rows, clip.ink, bitmap);
    laid += std::int64_t{shown.right - shown.left} * (shown.bottom - shown.top);
    inked.Draw(glyph, left, top);
  }
  return extent.Past(clip.box.left, clip.box.right);
}

}  // namespace

TextDrawn MemoryContext::DrawText(std::u16string_view text, const Rect& rect, Direction direction) {
  TextDrawn drawn;
  FontFace* const face = native_->face.get();
  if (bitmap_ == nullptr || face == nullptr) return drawn;
  const Rect box = ClipRect(rect.left, rect.top, rect.right, rect.bottom, rect, *bitmap_);
  if (box.Empty()) return drawn;
  const LineClip clip{box, {box.left, 0, box.right, box.bottom}};
  const std::int64_t cell = face->CellHeight();
  for (const PlacedLine& line : PlaceLines(text, rect.left, rect.top, cell)) {
    if (line.top >= box.bottom) break;
    if (line.top + cell <= box.top) continue;
    // A line too long to shape stays left to right; a simple one has no
    // right-to-left character to start a paragraph.
    const bool simple = line.text.size() > kMaxShapedUnits || IsSimpleText(line.text);
    const bool rightToLeft =
        line.text.size() <= kMaxShapedUnits &&
        (direction == Direction::RightToLeft ||
         (direction == Direction::FirstStrong && !simple && StartsRightToLeft(line.text)));
    const bool cut = simple && !rightToLeft
                         ? DrawSimpleLine(*bitmap_, clip, *face, line)
                         : DrawShapedLine(*bitmap_, clip, *face, line, rightToLeft, rect.right);
    drawn.linesCut += cut ? 1 : 0;
  }
  return drawn;
}

}  // namespace gfx
