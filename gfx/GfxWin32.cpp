// The graphics layer on Windows: every object is the system's own (GDI).
#include <windows.h>
// The layer has a DrawText of its own; the system's wide one is named in full.
#undef DrawText

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gfx/Gfx.h"
#include "gfx/GfxNative.h"
#include "gfx/TextLayout.h"
#include "platform/Utf.h"

namespace gfx {
namespace {

struct DcDone {
  void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
using OwnedDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDone>;

struct ObjectDone {
  void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, ObjectDone>;
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, ObjectDone>;

OwnedDc DisplayDc() { return OwnedDc(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)); }

}  // namespace

struct DisplayContext::Native {
  OwnedDc dc;
};

// The system's bitmap, which owns the pixel memory.
struct DibSection::Native {
  OwnedBitmap section;
};

// The system's font, made when the font is first selected.
struct Font::Native {
  OwnedFont handle;
};

// The system's memory context, and the objects it came with, which go back
// into it when ours leave.
struct MemoryContext::Native {
  OwnedDc dc;
  HGDIOBJ initialBitmap = nullptr;
  HGDIOBJ initialFont = nullptr;
};

template struct NativeDelete<DisplayContext::Native>;
template struct NativeDelete<DibSection::Native>;
template struct NativeDelete<Font::Native>;
template struct NativeDelete<MemoryContext::Native>;

namespace {

// Face names in the system's form, through the one codec; ill-formed input
// gives U+FFFD, as the system's own conversion would.
std::wstring Wide(std::string_view utf8) {
  const std::u16string wide = *platform::Utf8ToUtf16(utf8, platform::OnError::Replace);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const wchar_t* wide) {
  const std::wstring_view view(wide);
  return *platform::Utf16ToUtf8(std::u16string(view.begin(), view.end()),
                                platform::OnError::Replace);
}

// The fourteen values, as the system takes them.
HFONT CreateSystemFont(const LogFont& v) {
  return ::CreateFontW(v.height, v.width, v.escapement, v.orientation, v.weight, v.italic,
                       v.underline, v.strikeOut, v.charSet, v.outPrecision, v.clipPrecision,
                       v.quality, v.pitchAndFamily, Wide(v.faceName).c_str());
}

}  // namespace

std::optional<std::string> FindFontFile(const LogFont& font) {
  // The face the system realises for the values: the named family, one that
  // the system sets up in its place under the same name, or an unrelated
  // fallback under its own name.
  const OwnedDc dc = DisplayDc();
  const OwnedDc memory(::CreateCompatibleDC(dc.get()));
  if (!memory) return std::nullopt;
  const OwnedFont handle(CreateSystemFont(font));
  if (!handle) return std::nullopt;
  const HGDIOBJ previous = ::SelectObject(memory.get(), handle.get());
  wchar_t face[LF_FACESIZE] = {};
  const int length = ::GetTextFaceW(memory.get(), LF_FACESIZE, face);
  ::SelectObject(memory.get(), previous);
  if (length <= 0) return std::nullopt;
  const std::string realised = Utf8(face);
  if (!font.faceName.empty() && ::lstrcmpiW(face, Wide(font.faceName).c_str()) != 0)
    return std::nullopt;
  return realised;
}

// The system links faces to a base face and draws from them; what it cannot
// draw is not asked here.
bool FontDraws(const LogFont&, char32_t) { return true; }
std::optional<std::string> UndrawnScript(const LogFont&, char32_t) { return std::nullopt; }
std::optional<std::string> FallbackFontFile(const LogFont&, char32_t) { return std::nullopt; }

DisplayContext::DisplayContext() : native_(std::make_unique<Native>(Native{DisplayDc()})) {}
std::unique_ptr<DibSection> DibSection::Create(std::int32_t width, std::int32_t height,
                                               std::uint8_t fill) {
  const std::optional<Layout> layout = LayoutFor(width, height);
  if (!layout) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(layout->pixelBytes);
  void* bits = nullptr;
  // With RGB colours the system takes no palette from a context: none is given.
  OwnedBitmap section(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr) return nullptr;
  auto native = std::make_unique<DibSection::Native>(DibSection::Native{std::move(section)});
  auto* const pixels = static_cast<std::uint8_t*>(bits);
  // The system's section memory starts zeroed.
  if (fill != 0) std::fill_n(pixels, layout->pixelBytes, fill);
  return std::make_unique<DibSection>(width, height, *layout, pixels, std::move(native));
}

MemoryContext::MemoryContext(const DisplayContext& display)
    : native_(std::make_unique<Native>(
          Native{OwnedDc(::CreateCompatibleDC(display.native_->dc.get()))})) {
  if (const HDC dc = native_->dc.get()) {
    native_->initialBitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
    native_->initialFont = ::GetCurrentObject(dc, OBJ_FONT);
  }
}

void MemoryContext::SystemSelect(DibSection* bitmap) {
  if (const HDC dc = native_->dc.get()) {
    ::SelectObject(dc, bitmap != nullptr ? static_cast<HGDIOBJ>(bitmap->native_->section.get())
                                         : native_->initialBitmap);
  }
}

void MemoryContext::SystemSelect(Font* font) {
  // The system font is made once per logical font, when first selected
  // (tried again at the next selection if the system made none).
  if (font != nullptr && !font->native_) {
    if (OwnedFont handle(CreateSystemFont(font->values_)); handle)
      font->native_ = std::make_unique<Font::Native>(Font::Native{std::move(handle)});
  }
  if (const HDC dc = native_->dc.get()) {
    ::SelectObject(dc, font != nullptr && font->native_
                           ? static_cast<HGDIOBJ>(font->native_->handle.get())
                           : native_->initialFont);
  }
}

namespace {

// Rules P2 and P3 over the system's character types: whether the line's
// first strong character, outside isolates, is a right-to-left one.
bool StartsRightToLeft(std::u16string_view line) {
  std::size_t isolates = 0;
  for (const char16_t unit : line) {
    if (unit == 0x2069) {
      if (isolates > 0) --isolates;
    } else if (unit >= 0x2066 && unit <= 0x2068) {
      ++isolates;
    } else if (isolates == 0 && (unit < 0x202A || unit > 0x202E)) {
      // Embeddings and overrides are no strong characters.
      const wchar_t c = unit;
      WORD type = 0;
      if (!::GetStringTypeW(CT_CTYPE2, &c, 1, &type)) continue;
      if (type == C2_LEFTTORIGHT) return false;
      if (type == C2_RIGHTTOLEFT) return true;
    }
  }
  return false;
}

// The width of the line up to its last character that is not blank.
std::int64_t InkedWidth(HDC dc, std::u16string_view line) {
  std::size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  if (end == 0) return 0;
  const std::wstring wide(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end));
  SIZE size{};
  if (!::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) return 0;
  return size.cx;
}

}  // namespace

TextDrawn MemoryContext::DrawText(std::u16string_view text, const Rect& rect, Direction direction) {
  TextDrawn drawn;
  const HDC dc = native_->dc.get();
  if (dc == nullptr || bitmap_ == nullptr || font_ == nullptr || text.empty()) return drawn;
  // Without the font's metrics there are no lines to place apart: the text
  // is drawn left to right, as one call, and nothing measured.
  TEXTMETRICW metrics{};
  const bool measured = ::GetTextMetricsW(dc, &metrics) != 0;
  if (!measured) direction = Direction::LeftToRight;
  const std::vector<PlacedLine> lines = PlaceLines(text, rect.left, rect.top, metrics.tmHeight);
  std::vector<bool> rightToLeft(lines.size(), direction == Direction::RightToLeft);
  if (direction == Direction::FirstStrong) {
    for (std::size_t k = 0; k < lines.size(); ++k)
      rightToLeft[k] = StartsRightToLeft(lines[k].text);
  }
  // '&' is drawn as it stands, never taken for a mnemonic prefix (DT_NOPREFIX).
  if (std::find(rightToLeft.begin(), rightToLeft.end(), true) == rightToLeft.end()) {
    // Top-left, broken at CR, LF and CR LF, clipped to the rectangle.
    const std::wstring wide(text.begin(), text.end());
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_NOPREFIX);
  } else {
    // Each line a call of its own, in the system's right-to-left reading
    // order and against the right edge where it is right to left.
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::wstring wide(lines[k].text.begin(), lines[k].text.end());
      RECT r{rect.left, static_cast<LONG>(std::min<std::int64_t>(lines[k].top, rect.bottom)),
             rect.right, rect.bottom};
      const UINT flags =
          DT_NOPREFIX | DT_SINGLELINE | (rightToLeft[k] ? DT_RIGHT | DT_RTLREADING : 0);
      if (!wide.empty()) ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, flags);
    }
  }
  // The lines the rectangle and the bitmap show, cut at a side.
  const std::int64_t left = std::max<std::int64_t>(rect.left, 0);
  const std::int64_t right = std::min<std::int64_t>(rect.right, bitmap_->Width());
  const std::int64_t bottom = std::min<std::int64_t>(rect.bottom, bitmap_->Height());
  for (std::size_t k = 0; measured && k < lines.size() && lines[k].top < bottom; ++k) {
    if (lines[k].top + metrics.tmHeight <= std::max<std::int64_t>(rect.top, 0)) continue;
    const std::int64_t width = InkedWidth(dc, lines[k].text);
    const std::int64_t start = LineLeft(rect.left, rect.right, width, rightToLeft[k]);
    if (width > 0 && (start < left || start + width > right)) ++drawn.linesCut;
  }
  return drawn;
}

}  // namespace gfx
