// The graphics layer that text drawing uses: a display context, memory
// contexts compatible with it, 24-bit DIB sections, logical fonts, object
// selection and drawing text into a rectangle. On Linux fonts are found by
// fontconfig and rasterised by FreeType; on Windows every object is the
// system's own (GDI). Neither shows through this header.
//
// Every object releases what it holds when it ends. An object is selected
// into a memory context through a Selection, which puts the previous object
// back when it ends, so an object outlives each of its selections.
//
// What an object holds of its system (the system's handles, or the font
// engine and the face realised) is its native part: declared here, defined
// only by the system's part of the layer (GfxPosix.cpp, GfxWin32.cpp), which
// also makes the objects and alone destroys native parts (NativeDelete), so
// that what every system shares needs none of them whole (GfxObjects.cpp).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace gfx {

class MemoryContext;

// Owns an object's native part. Its call is defined by the system's part of
// the layer (GfxNative.h), for each native part there.
template <class T>
struct NativeDelete {
  NativeDelete() = default;
  NativeDelete(std::default_delete<T>) noexcept {}  // takes what std::make_unique made
  void operator()(T* native) const noexcept;
};
template <class T>
using NativePtr = std::unique_ptr<T, NativeDelete<T>>;

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;   // exclusive
  std::int32_t bottom = 0;  // exclusive

  bool Empty() const { return left >= right || top >= bottom; }
};

// The fourteen classic values of a logical font. Face name, height, weight
// and italic choose and size the face; the others are kept but change
// nothing here (no underline or strike-out is drawn, width 0 is the only
// width; the direction text runs in is DrawText's).
struct LogFont {
  // > 0: character cell height (ascent + descent) in pixels; < 0: em height;
  // 0: a 16-pixel cell. Faces are drawn no larger than kMaxEmPixels.
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;  // 100..900, 400 normal, 700 bold; 0 normal
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // UTF-8; empty for the system's default face

  static constexpr std::int32_t kDefaultCellHeight = 16;
  static constexpr std::int32_t kMaxEmPixels = 4096;
};

// The font file that the face name, weight and italic flag resolve to: the
// named family itself or one that fontconfig sets up as its stand-in with
// the same metrics ("Courier New" is Liberation Mono on Debian). Nullopt
// when only an unrelated fallback is installed. Resolutions are cached for
// the life of the process. On Windows, where the system finds the file, this
// is the name of the face that it realises.
std::optional<std::string> FindFontFile(const LogFont& font);

// Whether the font draws the code point from an installed face: its own, or
// on Linux a face of its fallback chain. Control and format characters
// count as drawn (as the face's missing glyph, or as nothing). On Windows,
// whose system links faces of its own, always true.
bool FontDraws(const LogFont& font, char32_t codePoint);

// The file of the face behind the font's own that draws the code point, when
// its own face lacks it; nullopt when its own face has it, when no face does,
// for control and format characters, and on Windows.
std::optional<std::string> FallbackFontFile(const LogFont& font, char32_t codePoint);

// The script of a code point that no installed face draws for the font,
// as its four-letter ISO 15924 code ("Thai"; "Zyyy" for a character that
// many scripts share); nullopt when a face draws it (see FontDraws).
std::optional<std::string> UndrawnScript(const LogFont& font, char32_t codePoint);

// The base direction of each line's paragraph, in which the Unicode
// Bidirectional Algorithm orders it, and the edge it is set against.
enum class Direction : std::uint8_t {
  LeftToRight,  // from the rectangle's left edge
  RightToLeft,  // against the rectangle's right edge, as right-to-left reading order with
                // right alignment sets it
  FirstStrong,  // each line's own: right to left where its first strong character is
                // (rules P2 and P3), else left to right
};

// What a DrawText call could not show whole.
struct TextDrawn {
  // Lines with characters (other than spaces) past the rectangle's or the
  // bitmap's left or right edge.
  std::size_t linesCut = 0;
};

// The display device. Holds the font engine that its compatible memory
// contexts realise fonts with.
class DisplayContext {
 public:
  DisplayContext();
  ~DisplayContext();
  DisplayContext(const DisplayContext&) = delete;
  DisplayContext& operator=(const DisplayContext&) = delete;

 private:
  friend class MemoryContext;
  struct Native;
  NativePtr<Native> native_;
};

// A 24-bit bitmap, rows stored bottom row first, each row width * 3 bytes
// (blue, green, red per pixel) padded to a multiple of 4. The pixel memory
// starts zeroed, or filled with a byte given.
class DibSection {
 public:
  static constexpr std::int32_t kMaxSide = 16384;
  static constexpr std::size_t kMaxPixelBytes = std::size_t{256} << 20;

  struct Layout {
    std::size_t stride = 0;      // bytes per row
    std::size_t pixelBytes = 0;  // stride * height
  };
  // Nullopt unless 1 <= width, height <= kMaxSide and the pixel memory is at
  // most kMaxPixelBytes.
  static std::optional<Layout> LayoutFor(std::int32_t width, std::int32_t height);

  // Null for a size LayoutFor refuses or when the memory cannot be had.
  // Every byte of the pixel memory, padding included, starts as `fill`
  // (zeroed unless asked otherwise).
  static std::unique_ptr<DibSection> Create(std::int32_t width, std::int32_t height,
                                            std::uint8_t fill = 0);

 private:
  struct Native;  // the system's part, which owns the pixel memory

 public:
  // Made by Create only: nothing else can name a Native.
  DibSection(std::int32_t width, std::int32_t height, Layout layout, std::uint8_t* pixels,
             NativePtr<Native> native);
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::size_t Stride() const { return layout_.stride; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  // The whole pixel memory as it lies, bottom row first, padding included.
  std::span<std::uint8_t> Pixels() { return {pixels_, layout_.pixelBytes}; }
  std::span<const std::uint8_t> Pixels() const { return {pixels_, layout_.pixelBytes}; }
  // Row y counted from the top, width * 3 bytes, no padding. 0 <= y < height.
  std::span<std::uint8_t> Scanline(std::int32_t y);

  // Walks rows downwards from pixel (x, y), 0 <= x < width, 0 <= y < height:
  // the pixel's address in the current row, one row lower after ++. The one
  // place beside Scanline that knows rows lie bottom-up, a stride apart.
  class RowCursor {
   public:
    RowCursor(std::uint8_t* pixels, std::size_t offset, std::size_t stride)
        : pixels_(pixels), offset_(offset), stride_(stride) {}
    // Only for a row inside the bitmap.
    std::uint8_t* get() const { return pixels_ + offset_; }
    RowCursor& operator++() {
      offset_ -= stride_;  // past the bottom row it wraps, and is not read
      return *this;
    }

   private:
    std::uint8_t* pixels_;
    std::size_t offset_;
    std::size_t stride_;
  };
  RowCursor Rows(std::int32_t x, std::int32_t y);

 private:
  friend class MemoryContext;
  std::int32_t width_;
  std::int32_t height_;
  Layout layout_;
  std::uint8_t* pixels_;  // owned by native_
  NativePtr<Native> native_;
  int selections_ = 0;
};

// A logical font: the values it was made from. A memory context realises it
// (finds and loads its face) when it is selected.
class Font {
 public:
  explicit Font(LogFont values);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const LogFont& Values() const { return values_; }

 private:
  friend class MemoryContext;
  struct Native;
  LogFont values_;
  int selections_ = 0;
  NativePtr<Native> native_;  // null until a system needs one
};

// Keeps an object selected into a memory context; puts the previously
// selected one back when it ends.
template <class T>
class [[nodiscard]] Selection {
 public:
  Selection(Selection&& other) noexcept
      : context_(std::exchange(other.context_, nullptr)), previous_(other.previous_) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  Selection& operator=(Selection&&) = delete;
  ~Selection();

 private:
  friend class MemoryContext;
  Selection(MemoryContext* context, T* previous) : context_(context), previous_(previous) {}
  MemoryContext* context_;
  T* previous_;
};

// A memory device context compatible with the display. Draws black text on
// an opaque white background into the selected bitmap with the selected
// font, smoothed as the platform's standard font smoothing smooths a font of
// default quality (see Smoothing.h).
class MemoryContext {
 public:
  explicit MemoryContext(const DisplayContext& display);
  ~MemoryContext();
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;

  Selection<DibSection> Select(DibSection& bitmap);
  Selection<Font> Select(Font& font);

  // Draws a counted UTF-16 string as format flags 0 do: from the rectangle's
  // top-left corner, a new line at each CR, LF or CR LF, one cell height
  // apart, no wrapping, nothing drawn outside the rectangle or the bitmap.
  // Each line is a paragraph of the direction given; a right-to-left one
  // ends at the rectangle's right edge. Draws nothing without a selected
  // bitmap or without a face for the font. Counts the lines drawn that the
  // rectangle and the bitmap cut at a side.
  TextDrawn DrawText(std::u16string_view text, const Rect& rect,
                     Direction direction = Direction::LeftToRight);

 private:
  template <class T>
  friend class Selection;
  struct Native;
  // Makes the object the selected one, counting selections (GfxObjects.cpp),
  // then lets the system realise it (SystemSelect: GfxPosix.cpp, GfxWin32.cpp).
  void Restore(DibSection* bitmap);
  void Restore(Font* font);
  void SystemSelect(DibSection* bitmap);
  void SystemSelect(Font* font);
  template <class T>
  static void Reselect(T*& slot, T* next);

  DibSection* bitmap_ = nullptr;
  Font* font_ = nullptr;
  NativePtr<Native> native_;
};

inline DibSection::RowCursor DibSection::Rows(std::int32_t x, std::int32_t y) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  // Bottom-up: the top row is the last one in memory.
  const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
  return {pixels_, row * layout_.stride + static_cast<std::size_t>(x) * 3, layout_.stride};
}

template <class T>
Selection<T>::~Selection() {
  if (context_ != nullptr) context_->Restore(previous_);
}

}  // namespace gfx
