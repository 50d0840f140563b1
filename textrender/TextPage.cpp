#include "textrender/TextPage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <inkplate.h>

#include "bytes/ByteWriter.h"
#include "gfx/TextLayout.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/ReplacedOutput.h"
#include "platform/TextReader.h"
#include "textrender/BmpFile.h"
#include "textrender/DrawingFace.h"
#include "textrender/ScriptFonts.h"

namespace textrender {
namespace {

// The graphics layer keeps limits of its own; they are the ones the export
// publishes.
static_assert(gfx::DibSection::kMaxSide == INKPLATE_MAX_SIDE);
static_assert(gfx::DibSection::kMaxPixelBytes == INKPLATE_MAX_PIXEL_BYTES);
static_assert(gfx::LogFont::kMaxEmPixels == INKPLATE_MAX_EM_PIXELS);

constexpr int kMaxLines = INKPLATE_MAX_LINES;
// The original line buffer held 1000 bytes: 999 characters and a NUL.
constexpr std::size_t kMaxLineChars = INKPLATE_MAX_LINE_CHARS;
// How much of the text's start is looked at for binary data.
constexpr std::size_t kFirstBlock = 4096;

// Positions of lines far beyond any bitmap are pinned to the 32-bit range;
// they stay outside it.
std::int32_t Pin(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool IsControlByte(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') ||
         byte == 0x7F;
}

// A line as the page draws it: up to a NUL byte, as a C string ends, each
// tab a space, in the code page's reading.
std::u16string DrawnText(std::string& line) {
  line.resize(std::strlen(line.c_str()));
  std::replace(line.begin(), line.end(), '\t', ' ');
  return platform::AnsiToWide(line);
}

// Whether a line shows nothing, so that losing it loses nothing.
bool ShowsNothing(std::u16string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const char32_t c = gfx::NextCodePoint(line, i);
    if (c != U'\n' && c != U'\r' && !gfx::IsBlank(c)) return false;
  }
  return true;
}

// What the report gathers from the lines drawn: the first block's bytes,
// and the characters no face draws, by script.
class TextScan {
 public:
  explicit TextScan(PageReport& report) : report_(report) {}

  void Bytes(std::string_view line) {
    for (std::size_t i = 0; i < line.size() && seen_ < kFirstBlock; ++i, ++seen_) {
      const auto byte = static_cast<unsigned char>(line[i]);
      nul_ = nul_ || byte == 0;
      controls_ += IsControlByte(byte) ? 1 : 0;
    }
  }

  void Characters(std::u16string_view line) {
    for (std::size_t i = 0; i < line.size();) {
      const char32_t c = gfx::NextCodePoint(line, i);
      if (Draws(c) || !undrawable_.insert(c).second) continue;
      const std::optional<std::string> code = gfx::UndrawnScript(font_, c);
      if (!code) continue;
      auto [at, added] = scripts_.try_emplace(*code, report_.missingScripts.size());
      if (added) {
        const ScriptFont font = FontForScript(*code);
        report_.missingScripts.push_back({*code, font.name, font.package, 0, {}});
      }
      MissingScript& script = report_.missingScripts[at->second];
      ++script.characters;
      if (script.firstFew.size() < MissingScript::kFirstFew) script.firstFew.push_back(c);
    }
  }

  void Finish() { report_.looksBinary = nul_ || controls_ * 2 > seen_; }

 private:
  // Answers for the first 256 code points, asked once each: 0 not yet, 1
  // drawn, 2 not drawn. Most texts hold little else.
  bool Draws(char32_t c) {
    if (c >= latin1_.size()) return gfx::FontDraws(font_, c);
    std::uint8_t& answer = latin1_[c];
    if (answer == 0) answer = gfx::FontDraws(font_, c) ? 1 : 2;
    return answer == 1;
  }

  PageReport& report_;
  const gfx::LogFont font_ = CourierNewBold(gfx::LogFont::kDefaultCellHeight);
  std::size_t seen_ = 0, controls_ = 0;
  bool nul_ = false;
  std::array<std::uint8_t, 256> latin1_{};
  std::set<char32_t> undrawable_;
  std::map<std::string, std::size_t> scripts_;  // code -> place in the report
};

// Line k of the file goes to the rectangle (1, 1 + k * fontHeight, width,
// height). Only the lines drawn are read, unless the report counts the rest.
void DrawLines(gfx::MemoryContext& memory, const char16_t* textPath, const PageOptions& options,
               PageReport& report) {
  platform::TextReader reader(platform::OpenInput(textPath));
  std::optional<TextScan> scan;
  if (options.report) scan.emplace(report);
  std::string line;
  std::int64_t y = 0;
  constexpr auto kCut = platform::TextReader::Cut::AtCharacter;
  std::size_t count = 0;
  for (; count < kMaxLines && reader.ReadLine(line, kMaxLineChars, kCut); ++count) {
    if (scan) scan->Bytes(line);
    const std::u16string wide = DrawnText(line);
    const gfx::TextDrawn drawn =
        memory.DrawText(wide, {1, Pin(y + 1), options.width, options.height}, options.direction);
    if (scan) {
      scan->Characters(wide);
      report.linesCut += drawn.linesCut;
      if (y + 1 >= options.height && !ShowsNothing(wide)) ++report.linesBelowPage;
    }
    y += options.fontHeight;
  }
  if (!scan) return;
  report.linesDrawn = count;
  scan->Finish();
  if (count < kMaxLines) return;
  for (std::size_t read = 0; reader.ReadLine(line, kMaxLineChars, kCut);) {
    if (read >= kMaxCountedBytes) {
      report.pastLimitCounted = false;
      break;
    }
    read += line.size();
    if (!ShowsNothing(DrawnText(line))) ++report.linesPastLimit;
  }
}

// The headers and the pixel memory as it lies, replacing the file at the
// path only once all of it is written.
bool WriteBmp(const char16_t* bmpPath, const std::vector<std::uint8_t>& headers,
              std::span<const std::uint8_t> pixels) {
  platform::ReplacedOutput output(bmpPath);
  if (!output) return false;
  if (std::fwrite(headers.data(), 1, headers.size(), output.Stream()) != headers.size() ||
      std::fwrite(pixels.data(), 1, pixels.size(), output.Stream()) != pixels.size())
    return false;
  return output.Commit();
}

std::string Lines(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The page drawn and handed to keep (the headers, then the pixel memory as it
// lies), which says whether the file was made.
using KeepBmp = std::function<bool(const std::vector<std::uint8_t>& headers,
                                   std::span<const std::uint8_t> pixels)>;

PageReport DrawPage(const char16_t* textPath, const PageOptions& options, const KeepBmp& keep) {
  PageReport report;
  if (textPath == nullptr) return report;
  const int width = options.width, height = options.height;
  // Sizes without a bitmap (not positive, or past the layer's ceiling) make no file.
  const std::optional<gfx::DibSection::Layout> layout = gfx::DibSection::LayoutFor(width, height);
  if (!layout) return report;
  const auto pixelBytes = static_cast<std::uint32_t>(layout->pixelBytes);

  std::optional<gfx::DisplayContext> display(std::in_place);
  std::optional<gfx::MemoryContext> memory(std::in_place, *display);
  std::vector<std::uint8_t> headers;
  bytes::ByteWriter out(headers);
  WriteFileHeader(out, pixelBytes);
  WriteInfoHeader(out, width, height, pixelBytes);

  // White, padding included.
  std::unique_ptr<gfx::DibSection> bitmap =
      gfx::DibSection::Create(width, height, std::uint8_t{0xFF});
  if (!bitmap) return report;
  std::optional<gfx::Selection<gfx::DibSection>> bitmapSelection(memory->Select(*bitmap));

  std::optional<gfx::Font> font(std::in_place, CourierNewBold(options.fontHeight));
  std::optional<gfx::Selection<gfx::Font>> fontSelection(memory->Select(*font));
  DrawLines(*memory, textPath, options, report);

  report.written = keep(headers, bitmap->Pixels());
  // Released in the documented order: the selections end (each object goes
  // back out of the context), then the memory context, the display context,
  // the bitmap and the font; each once, none while selected.
  fontSelection.reset();
  bitmapSelection.reset();
  memory.reset();
  display.reset();
  bitmap.reset();
  font.reset();
  return report;
}

}  // namespace

PageReport DrawTextPage(const char16_t* bmpPath, const char16_t* textPath,
                        const PageOptions& options) {
  if (bmpPath == nullptr) return {};
  return DrawPage(
      textPath, options,
      [bmpPath](const std::vector<std::uint8_t>& headers, std::span<const std::uint8_t> pixels) {
        return WriteBmp(bmpPath, headers, pixels);
      });
}

PageReport DrawTextPage(std::vector<std::uint8_t>& bmp, const char16_t* textPath,
                        const PageOptions& options) {
  bmp.clear();
  return DrawPage(
      textPath, options,
      [&bmp](const std::vector<std::uint8_t>& headers, std::span<const std::uint8_t> pixels) {
        bmp.reserve(headers.size() + pixels.size());
        bmp.assign(headers.begin(), headers.end());
        bmp.insert(bmp.end(), pixels.begin(), pixels.end());
        return true;
      });
}

std::vector<std::string> PageWarnings(const PageReport& report) {
  std::vector<std::string> warnings;
  if (report.looksBinary) warnings.push_back("looks like binary data, not text");
  for (const MissingScript& script : report.missingScripts) {
    std::string which;
    for (const char32_t c : script.firstFew) {
      char code[16];
      std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
      which += code;
    }
    if (script.characters > script.firstFew.size()) which += " ...";
    warnings.push_back("holds " + std::to_string(script.characters) + " " + script.name +
                       (script.characters == 1 ? " character" : " characters") +
                       " that no installed font draws, drawn as boxes (" + which.substr(1) + ")" +
                       (script.package.empty()
                            ? ""
                            : "; the Debian package " + script.package + " has a font for them"));
  }
  if (report.linesPastLimit > 0) {
    warnings.push_back("has " + std::string(report.pastLimitCounted ? "" : "more than ") +
                       Lines(report.linesPastLimit) + " past the first " +
                       std::to_string(INKPLATE_MAX_LINES) + ", which are not drawn");
  }
  if (report.linesBelowPage > 0) {
    warnings.push_back("has " + Lines(report.linesBelowPage) +
                       " below the bitmap's bottom edge, not shown (a taller bitmap or a "
                       "smaller font height shows more)");
  }
  if (report.linesCut > 0) {
    warnings.push_back("has " + Lines(report.linesCut) +
                       " cut off at the bitmap's edge (a wider bitmap or a smaller font "
                       "height shows more)");
  }
  return warnings;
}

}  // namespace textrender
