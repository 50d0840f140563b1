// The graphics layer on Windows: every object is the system's own (GDI).
#include <windows.h>
// The layer has a DrawText of its own; the system's wide one is named in full.
#undef DrawText

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>

#include "platform/Gfx.h"
#include "platform/Utf.h"

namespace platform {

// The system realises fonts itself: no face of our own is ever loaded.
class FontFace {};

namespace {

std::shared_ptr<void> OwnDc(HDC dc) {
  if (dc == nullptr) return nullptr;
  return std::shared_ptr<void>(dc, [](void* handle) { ::DeleteDC(static_cast<HDC>(handle)); });
}

HDC Dc(const std::shared_ptr<void>& dc) { return static_cast<HDC>(dc.get()); }

// Face names in the system's form, through the one codec; ill-formed input
// gives U+FFFD, as the system's own conversion would.
std::wstring Wide(std::string_view utf8) {
  const std::u16string wide = *Utf8ToUtf16(utf8, OnError::Replace);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const wchar_t* wide) {
  const std::wstring_view view(wide);
  return *Utf16ToUtf8(std::u16string(view.begin(), view.end()), OnError::Replace);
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
  const std::shared_ptr<void> dc = OwnDc(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  const std::shared_ptr<void> memory = OwnDc(::CreateCompatibleDC(Dc(dc)));
  if (!memory) return std::nullopt;
  const std::shared_ptr<void> handle(CreateSystemFont(font),
                                     [](void* f) { ::DeleteObject(static_cast<HFONT>(f)); });
  if (!handle) return std::nullopt;
  const HGDIOBJ previous = ::SelectObject(Dc(memory), static_cast<HFONT>(handle.get()));
  wchar_t face[LF_FACESIZE] = {};
  const int length = ::GetTextFaceW(Dc(memory), LF_FACESIZE, face);
  ::SelectObject(Dc(memory), previous);
  if (length <= 0) return std::nullopt;
  const std::string realised = Utf8(face);
  if (!font.faceName.empty() && ::lstrcmpiW(face, Wide(font.faceName).c_str()) != 0)
    return std::nullopt;
  return realised;
}

// The system links faces to a base face and draws from them; what it cannot
// draw is not asked here.
bool FontDraws(const LogFont&, char32_t) { return true; }

DisplayContext::DisplayContext() : dc_(OwnDc(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr))) {}
DisplayContext::~DisplayContext() = default;

void DibSection::Unmap::operator()(std::uint8_t*) const noexcept {
  ::DeleteObject(static_cast<HBITMAP>(section));
}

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
  const HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section == nullptr) return nullptr;
  if (bits == nullptr) {
    ::DeleteObject(section);
    return nullptr;
  }
  std::unique_ptr<std::uint8_t, Unmap> owned(static_cast<std::uint8_t*>(bits),
                                             Unmap{layout->pixelBytes, section});
  // The system's section memory starts zeroed.
  if (fill != 0) std::fill_n(owned.get(), layout->pixelBytes, fill);
  return std::make_unique<DibSection>(width, height, *layout, std::move(owned));
}

MemoryContext::MemoryContext(const DisplayContext& display)
    : dc_(OwnDc(::CreateCompatibleDC(Dc(display.dc_)))) {
  if (dc_) {
    initialBitmap_ = ::GetCurrentObject(Dc(dc_), OBJ_BITMAP);
    initialFont_ = ::GetCurrentObject(Dc(dc_), OBJ_FONT);
  }
}

MemoryContext::~MemoryContext() {
  assert(bitmap_ == nullptr && font_ == nullptr && "context released with objects selected");
}

void MemoryContext::Restore(DibSection* bitmap) {
  if (bitmap_ != nullptr) --bitmap_->selections_;
  bitmap_ = bitmap;
  if (bitmap_ != nullptr) ++bitmap_->selections_;
  if (dc_) {
    ::SelectObject(Dc(dc_), bitmap_ != nullptr
                                ? static_cast<HGDIOBJ>(bitmap_->memory_.get_deleter().section)
                                : static_cast<HGDIOBJ>(initialBitmap_));
  }
}

void MemoryContext::Restore(Font* font) {
  if (font_ != nullptr) --font_->selections_;
  font_ = font;
  if (font_ != nullptr) {
    ++font_->selections_;
    // The system font is made once per logical font, when first selected.
    if (!font_->handle_) {
      font_->handle_.reset(CreateSystemFont(font_->values_),
                           [](void* f) { ::DeleteObject(static_cast<HFONT>(f)); });
    }
  }
  if (dc_) {
    ::SelectObject(Dc(dc_), font_ != nullptr && font_->handle_
                                ? static_cast<HGDIOBJ>(font_->handle_.get())
                                : static_cast<HGDIOBJ>(initialFont_));
  }
}

void MemoryContext::DrawText(std::u16string_view text, const Rect& rect) {
  if (!dc_ || bitmap_ == nullptr || font_ == nullptr || text.empty()) return;
  const std::wstring wide(text.begin(), text.end());
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  // Top-left, broken at CR, LF and CR LF, clipped to the rectangle; '&' is
  // drawn as it stands, never taken for a mnemonic prefix.
  ::DrawTextW(Dc(dc_), wide.c_str(), static_cast<int>(wide.size()), &r, DT_NOPREFIX);
}

}  // namespace platform
