/*
 * Cuts UTF-16 text into lines and gives each a position by integer arithmetic; further helpers
 * align a line to an edge, tell which characters show nothing and read single code points.
 * PlaceLines takes its lines from SplitLines, and both return views into the caller's text, which
 * must outlive them.
 */
#include "gfx/TextLayout.h"

#include "platform/Utf.h"

namespace gfx {

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair so that it makes one break: "a\r\nb" sets start to 3 and
    // gives "a" and "b" with no empty line between.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Runs even when nothing is left, so a text ending in a break gets a last empty line.
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<PlacedLine> PlaceLines(std::u16string_view text, std::int64_t left, std::int64_t top,
                                   std::int64_t lineHeight) {
  std::vector<PlacedLine> placed;
  std::int64_t y = top;
  for (const std::u16string_view line : SplitLines(text)) {
    placed.push_back({line, left, y});
    y += lineHeight;
  }
  return placed;
}

std::int64_t LineLeft(std::int64_t left, std::int64_t right, std::int64_t width, bool rightToLeft) {
  // A right-to-left line wider than the rectangle sticks out on the left: right 100 and width 120
  // give -20.
  return rightToLeft ? right - width : left;
}

bool IsBlank(char32_t c) {
  switch (c) {
    case U' ':
    case U'\u00a0':
    case U'\u1680':
    case U'\u202f':
    case U'\u205f':
    case U'\u3000':
    case U'\u061c':
    case U'\u180e':
    case U'\ufeff': return true;
    // U+2028 and U+2029 count as blank too, though SplitLines does not break at them.
    default:
      // The spaces U+2000..U+200A, the zero-width characters and marks of
      // direction U+200B..U+200F, the embeddings U+202A..U+202E and the
      // isolates and invisible operators U+2060..U+206F.
      return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
             (c >= 0x2060 && c <= 0x206F);
  }
}

char32_t NextCodePoint(std::u16string_view text, std::size_t& index) {
  // index must not exceed text.size(), or substr throws.
  const platform::Decoded step = platform::DecodeUtf16(text.substr(index));
  index += step.length;
  return step.codePoint.value_or(platform::kReplacement);
}

}  // namespace gfx
