// What the page checks before it calls the exports, by the hosts' own code
// and limits, in the hosts' words: whether a dropped file is a JPEG the
// slideshow can show and the image's sides (the stage size's default); what a text needs (the
// faces behind the drawing face that draw it) and what the inkplate host
// warns of it; the text as the library reads it; the bitmap size rule; and
// the public headers' limits. Texts are files in this module's in-memory
// file system, read as Text2BMP reads them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <inkplate.h>
#include <reelwright.h>

#include "gfx/Gfx.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/TextReader.h"
#include "platform/Utf.h"
#include "textrender/DrawingFace.h"
#include "textrender/FontCheck.h"
#include "tools/JpegCheck.h"

namespace {

// A JSON string of UTF-8 text.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string QuotedList(const auto& items) {
  std::string list = "[";
  for (const std::string& item : items) list += (list.size() > 1 ? "," : "") + Quoted(item);
  return list + "]";
}

// The answer of the last call that returns text; the module runs one call
// at a time.
const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

std::u16string Wide(const char* path) {
  return platform::Utf8ToUtf16(path, platform::OnError::Replace).value();
}

}  // namespace

extern "C" {

// An image file's bytes looked at as reelwright looks at them, as JSON:
// {"problem": what the file is instead of a usable JPEG (empty for one),
// "refusal" and "warnings": what reelwright says of it as the image `name`,
// "width", "height", "components": from its first frame header (0 where it
// leaves them)}.
EMSCRIPTEN_KEEPALIVE const char* CheckImage(const std::uint8_t* data, std::size_t size,
                                            const char* name) {
  const cli::JpegCheck check = cli::CheckJpeg(std::span<const std::uint8_t>(data, size));
  std::vector<std::string> warnings;
  if (std::string warning = cli::ImageWarning(check, name); !warning.empty())
    warnings.push_back(std::move(warning));
  return Answer("{\"problem\":" + Quoted(check.problem) + ",\"refusal\":" +
                Quoted(cli::ImageRefusal(check, name)) + ",\"warnings\":" + QuotedList(warnings) +
                ",\"width\":" + std::to_string(check.width) +
                ",\"height\":" + std::to_string(check.height) +
                ",\"components\":" + std::to_string(check.components) + "}");
}

// The text file at `path` (UTF-8) as inkplate checks it, its warnings
// naming it `name`, as JSON: {"faces": the files of the faces that draw it,
// the drawing face first, "warnings": [...]}.
EMSCRIPTEN_KEEPALIVE const char* CheckText(const char* path, const char* name) {
  const textrender::TextFindings findings = textrender::CheckText(Wide(path).c_str());
  std::vector<std::string> faces;
  if (std::optional<std::string> primary =
          gfx::FindFontFile(textrender::CourierNewBold(gfx::LogFont::kDefaultCellHeight)))
    faces.push_back(std::move(*primary));
  faces.insert(faces.end(), findings.fallbackFiles.begin(), findings.fallbackFiles.end());
  return Answer("{\"faces\":" + QuotedList(faces) +
                ",\"warnings\":" + QuotedList(textrender::TextWarnings(name, findings)) + "}");
}

// The text file at `path` as the library reads it, every line of it, in
// UTF-8 with LF line ends: for showing it, not for drawing it.
EMSCRIPTEN_KEEPALIVE const char* ReadText(const char* path) {
  platform::TextReader reader(platform::OpenInput(Wide(path).c_str()));
  std::string text, line;
  while (reader.ReadLine(line))
    text += platform::Utf16ToUtf8(platform::AnsiToWide(line), platform::OnError::Replace).value();
  return Answer(std::move(text));
}

// Why a width x height bitmap cannot be drawn, as inkplate says it; empty
// when it can.
EMSCRIPTEN_KEEPALIVE const char* CheckBitmapSize(int width, int height) {
  return Answer(textrender::CheckBitmapSize(width, height));
}

// The limits the hosts check, as JSON.
EMSCRIPTEN_KEEPALIVE const char* Limits() {
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"maxImages\":%d,\"maxFrames\":%d,\"maxStagePixels\":%d,\"maxSide\":%d,"
                "\"maxPixelBytes\":%lu,\"maxEmPixels\":%d,\"maxLines\":%d}",
                REELWRIGHT_MAX_IMAGES, REELWRIGHT_MAX_FRAMES, REELWRIGHT_MAX_STAGE_PIXELS,
                INKPLATE_MAX_SIDE, static_cast<unsigned long>(INKPLATE_MAX_PIXEL_BYTES),
                INKPLATE_MAX_EM_PIXELS, INKPLATE_MAX_LINES);
  return Answer(text);
}
}
