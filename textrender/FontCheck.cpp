#include "textrender/FontCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include <inkplate.h>

#include "platform/CodePage.h"
#include "platform/TextReader.h"
#include "platform/Utf.h"
#include "textrender/DrawingFace.h"

namespace textrender {
namespace {

// How much of the text's start is looked at for binary data.
constexpr std::size_t kFirstBlock = 4096;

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
  std::set<char32_t> undrawable;
  // Answers for the first 256 code points, asked once each: 0 not yet, 1
  // drawn, 2 not drawn. Most texts hold little else.
  std::array<std::uint8_t, 256> latin1{};
  const auto draws = [&](char32_t c) {
    if (c >= latin1.size()) return gfx::FontDraws(font, c);
    std::uint8_t& answer = latin1[c];
    if (answer == 0) answer = gfx::FontDraws(font, c) ? 1 : 2;
    return answer == 1;
  };
  constexpr auto kCut = platform::TextReader::Cut::AtCharacter;
  for (int count = 0;
       count < INKPLATE_MAX_LINES && reader.ReadLine(line, INKPLATE_MAX_LINE_CHARS, kCut);
       ++count) {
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
      const char32_t c = step.codePoint.value_or(platform::kReplacement);
      if (draws(c) || !undrawable.insert(c).second) continue;
      if (findings.firstUndrawable.size() < TextFindings::kFirstFew)
        findings.firstUndrawable.push_back(c);
    }
  }
  findings.looksBinary = nul || controls * 2 > seen;
  findings.undrawable = undrawable.size();
  return findings;
}

}  // namespace textrender
