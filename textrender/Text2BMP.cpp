// The exported entry: up to 60 lines of a text file drawn in bold Courier
// New onto a white 24-bit bitmap, written as a BMP file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <inkplate.h>

#include "gfx/Gfx.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "platform/TextReader.h"
#include "platform/Utf16Path.h"
#include "textrender/BmpFile.h"
#include "textrender/DrawingFace.h"

namespace {

// The graphics layer keeps limits of its own; they are the ones this export
// publishes.
static_assert(gfx::DibSection::kMaxSide == INKPLATE_MAX_SIDE);
static_assert(gfx::DibSection::kMaxPixelBytes == INKPLATE_MAX_PIXEL_BYTES);
static_assert(gfx::LogFont::kMaxEmPixels == INKPLATE_MAX_EM_PIXELS);

constexpr int kResult = 999;
constexpr int kMaxLines = INKPLATE_MAX_LINES;
// The original line buffer held 1000 bytes: 999 characters and a NUL.
constexpr std::size_t kMaxLineChars = INKPLATE_MAX_LINE_CHARS;

// Positions of lines far beyond any bitmap are pinned to the 32-bit range;
// they stay outside it.
std::int32_t Pin(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Line k of the file goes to the rectangle (1, 1 + k * fontHeight, width,
// height). Only the lines drawn are read.
void DrawLines(gfx::MemoryContext& memory, const char16_t* textPath, int width, int height,
               int fontHeight) {
  platform::TextReader reader(platform::OpenInput(textPath));
  std::string line;
  std::int64_t y = 0;
  for (int count = 0; count < kMaxLines && reader.ReadLine(line, kMaxLineChars); ++count) {
    line.resize(std::strlen(line.c_str()));  // the text ends at a NUL byte, as a C string does
    std::replace(line.begin(), line.end(), '\t', ' ');
    const std::u16string wide = platform::AnsiToWide(line);
    memory.DrawText(wide, {1, Pin(y + 1), width, height});
    y += fontHeight;
  }
}

// The headers and the pixel memory as it lies, replacing the file at the
// path only once all of it is written.
void WriteBmp(const char16_t* bmpPath, const std::vector<std::uint8_t>& headers,
              std::span<const std::uint8_t> pixels) {
  platform::ReplacedOutput output(bmpPath);
  if (!output) return;
  if (std::fwrite(headers.data(), 1, headers.size(), output.Stream()) == headers.size() &&
      std::fwrite(pixels.data(), 1, pixels.size(), output.Stream()) == pixels.size()) {
    output.Commit();
  }
}

}  // namespace

extern "C" INKPLATE_API int INKPLATE_CALL Text2BMP(const InkplatePathChar* bmp,
                                                   const InkplatePathChar* text, int height,
                                                   int width, int fontHeight) {
  const platform::Utf16Path bmpArg(bmp), textArg(text);
  const char16_t* bmpPath = bmpArg.get();
  const char16_t* textPath = textArg.get();
  if (bmpPath == nullptr || textPath == nullptr) return kResult;
  // Sizes without a bitmap (not positive, or past the layer's ceiling) make no file.
  const std::optional<gfx::DibSection::Layout> layout = gfx::DibSection::LayoutFor(width, height);
  if (!layout) return kResult;
  const auto pixelBytes = static_cast<std::uint32_t>(layout->pixelBytes);

  std::optional<gfx::DisplayContext> display(std::in_place);
  std::optional<gfx::MemoryContext> memory(std::in_place, *display);
  std::vector<std::uint8_t> headers;
  bytes::ByteWriter out(headers);
  textrender::WriteFileHeader(out, pixelBytes);
  textrender::WriteInfoHeader(out, width, height, pixelBytes);

  // White, padding included.
  std::unique_ptr<gfx::DibSection> bitmap =
      gfx::DibSection::Create(width, height, std::uint8_t{0xFF});
  if (!bitmap) return kResult;
  std::optional<gfx::Selection<gfx::DibSection>> bitmapSelection(memory->Select(*bitmap));

  std::optional<gfx::Font> font(std::in_place, textrender::CourierNewBold(fontHeight));
  std::optional<gfx::Selection<gfx::Font>> fontSelection(memory->Select(*font));
  DrawLines(*memory, textPath, width, height, fontHeight);

  WriteBmp(bmpPath, headers, bitmap->Pixels());
  // Released in the documented order: the selections end (each object goes
  // back out of the context), then the memory context, the display context,
  // the bitmap and the font; each once, none while selected.
  fontSelection.reset();
  bitmapSelection.reset();
  memory.reset();
  display.reset();
  bitmap.reset();
  font.reset();
  return kResult;
}
