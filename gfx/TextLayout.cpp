/*
 * Cuts UTF-16 text into lines, stacks them downwards and decodes code points; the lines are views
 * into the caller's text, which must outlive them.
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
    // Skips the LF of a pair, so "a\r\nb" gives "a" and "b" with no empty line between.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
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

char32_t NextCodePoint(std::u16string_view text, std::size_t& index) {
  // An index past text.size() makes substr throw; one equal to it passes an empty view.
  const platform::Decoded step = platform::DecodeUtf16(text.substr(index));
  index += step.length;
  return step.codePoint.value_or(platform::kReplacement);
}

}  // namespace gfx
