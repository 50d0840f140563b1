/*
 * Scans a text ahead of drawing and gathers what a page would lose: signs of binary data,
 * characters without a font, and the fallback font files needed. CheckText takes each line twice,
 * first as raw bytes, then decoded to code points that the gfx layer is asked about. The installed
 * check and the scan both build their font with CourierNewBold at the default height, so they ask
 * about the same face.
 */
#include "textrender/FontCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include <inkplate.h>

#include "platform/CodePage.h"
#include "platform/TextReader.h"
#include "platform/Utf.h"
#include "textrender/DrawingFace.h"

namespace textrender {
namespace {

// How much of the text's start is looked at for binary data.
constexpr std::size_t kFirstBlock = 4096;

// Bytes from 0x80 up do not count, so accented or UTF-8 text is not taken for binary.
bool IsControlByte(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') ||
         byte == 0x7F;
}

}  // namespace

bool DrawingFaceInstalled() {
  // The face resolves alike at every height.
  return gfx::FindFontFile(CourierNewBold(gfx::LogFont::kDefaultCellHeight)).has_value();
}

std::string MissingDrawingFace() {
  return "no bold Courier New, nor a font with its metrics, is installed "
#ifdef _WIN32
         "(Windows installs it as courbd.ttf, \"Courier New Bold\", in its Fonts folder)";
#else
         "(on Debian: apt-get install fonts-liberation)";
#endif
}

TextFindings CheckText(const char16_t* textPath) {
  TextFindings findings;
  const gfx::LogFont font = CourierNewBold(gfx::LogFont::kDefaultCellHeight);
  platform::TextReader reader(platform::OpenInput(textPath));
  std::string line;
  std::size_t seen = 0, controls = 0;
  bool nul = false;
  // Each character is asked about once: the first 256 in a table, since
  // most texts hold little else, the rest in a set.
  std::array<bool, 256> latin1{};
  std::unordered_set<char32_t> others;
  const auto first = [&](char32_t c) {
    // exchange returns the old flag, so the first sight of a character gives true and later ones
    // false.
    if (c < latin1.size()) return !std::exchange(latin1[c], true);
    return others.insert(c).second;
  };
  constexpr auto kCut = platform::TextReader::Cut::AtCharacter;
  for (int count = 0;
       count < INKPLATE_MAX_LINES && reader.ReadLine(line, INKPLATE_MAX_LINE_CHARS, kCut);
       ++count) {
    // Must come before the line is cut at its first NUL, or that NUL would go unseen. seen runs on
    // across lines.
    for (std::size_t i = 0; i < line.size() && seen < kFirstBlock; ++i, ++seen) {
      const auto byte = static_cast<unsigned char>(line[i]);
      nul = nul || byte == 0;
      controls += IsControlByte(byte) ? 1 : 0;
    }
    // What the export draws of the line.
    line.resize(std::strlen(line.c_str()));
    const std::u16string wide = platform::AnsiToWide(line);
    for (std::u16string_view rest = wide; !rest.empty();) {
      const platform::Decoded step = platform::DecodeUtf16(rest);
      rest.remove_prefix(step.length);
      // A malformed unit becomes the replacement character, so however many there are, they count
      // as one.
      const char32_t c = step.codePoint.value_or(platform::kReplacement);
      if (!first(c)) continue;
      if (gfx::FontDraws(font, c)) {
        if (std::optional<std::string> file = gfx::FallbackFontFile(font, c))
          findings.fallbackFiles.insert(std::move(*file));
        continue;
      }
      ++findings.undrawable;
      if (findings.firstUndrawable.size() < TextFindings::kFirstFew)
        findings.firstUndrawable.push_back(c);
    }
  }
  // More than half must be controls: 3 of 5 bytes is binary (6 > 5), 2 of 4 is not, nor is an
  // empty text (0 > 0).
  findings.looksBinary = nul || controls * 2 > seen;
  return findings;
}

}  // namespace textrender
