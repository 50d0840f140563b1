// What the page checks before it calls the exports, by the hosts' own code
// and limits, in the hosts' words: whether a dropped file is a JPEG the
// slideshow can show, its sides (the stage size's default) and what players
// will not show of it; what is not taken as written of the angles; what a
// text needs (the faces behind the drawing face that draw it) and what the
// inkplate host warns of it; the text as the library reads it; the bitmap
// size rule; and the public headers' limits. Texts and lists are files in
// this module's in-memory file system, read as the exports read them.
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
#include "jpeg/JpegHeader.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/TextReader.h"
#include "platform/Utf.h"
#include "slideshow/Slideshow.h"
#include "textrender/DrawingFace.h"
#include "textrender/FontCheck.h"
#include "tools/PageChecks.h"
#include "tools/ShowChecks.h"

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

// The stage a show takes from its first image, as [width, height].
std::string Stage(const jpeg::Header& first, slideshow::Layout layout) {
  const slideshow::Stage stage = slideshow::StageOf(first, layout);
  return "[" + std::to_string(stage.width) + "," + std::to_string(stage.height) + "]";
}

}  // namespace

extern "C" {

// An image file's bytes looked at as reelwright looks at them, as JSON:
// {"problem": what the file is instead of a usable JPEG (empty for one),
// "refusal" and "warnings": what reelwright says of it as the image `name`,
// "width", "height", "components", "orientation": from its header (0 where
// the frame header leaves a side), "stage": {"photo", "export": [width,
// height]}, the stage a show takes from it as its first image}.
EMSCRIPTEN_KEEPALIVE const char* CheckImage(const std::uint8_t* data, std::size_t size,
                                            const char* name) {
  const cli::ShowImage image{name, std::span<const std::uint8_t>(data, size)};
  std::vector<std::string> warnings;
  const cli::ImageChecks looked = cli::CheckImages(std::span(&image, 1), warnings);
  const jpeg::Header& header = looked.checks.at(0).header;
  return Answer("{\"problem\":" + Quoted(header.problem) + ",\"refusal\":" + Quoted(looked.error) +
                ",\"warnings\":" + QuotedList(warnings) + ",\"width\":" +
                std::to_string(header.width) + ",\"height\":" + std::to_string(header.height) +
                ",\"components\":" + std::to_string(header.components) +
                ",\"orientation\":" + std::to_string(header.orientation) +
                ",\"stage\":{\"photo\":" + Stage(header, slideshow::Layout::kPhoto) +
                ",\"export\":" + Stage(header, slideshow::Layout::kExport) + "}}");
}

// What reelwright says of the angle list at `path`, named `name`, for a
// show of `images` images, as a JSON list of warnings.
EMSCRIPTEN_KEEPALIVE const char* CheckAngles(const char* path, const char* name, int images) {
  std::vector<std::string> warnings;
  cli::ReadAngles(path, name, static_cast<std::size_t>(std::max(images, 0)), warnings);
  return Answer(QuotedList(warnings));
}

// What reelwright says of a show whose images take no frame, the setting
// spelled as `setting`.
EMSCRIPTEN_KEEPALIVE const char* NoFramesWarning(const char* setting) {
  return Answer(cli::NoFramesWarning(setting));
}

// The files of the faces that draw the text file at `path` (UTF-8), read as
// Text2BMP reads it, the drawing face first, as a JSON list: the faces to
// write into the text module's face folder before it draws the text.
EMSCRIPTEN_KEEPALIVE const char* TextFaces(const char* path) {
  const textrender::TextFindings findings = textrender::CheckText(Wide(path).c_str());
  std::vector<std::string> faces;
  if (std::optional<std::string> primary =
          gfx::FindFontFile(textrender::CourierNewBold(gfx::LogFont::kDefaultCellHeight)))
    faces.push_back(std::move(*primary));
  faces.insert(faces.end(), findings.fallbackFiles.begin(), findings.fallbackFiles.end());
  return Answer(QuotedList(faces));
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
  if (gfx::DibSection::LayoutFor(width, height)) return Answer({});
  return Answer(cli::BitmapTooLarge(width, height));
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
