// Where the lines of a drawn text go, worked out without a font: the text is
// broken at CR, LF and CR LF and each line placed one line height below the
// last, starting at the rectangle's top-left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gfx {

struct PlacedLine {
  std::u16string_view text;  // without its line break
  std::int64_t left = 0;
  std::int64_t top = 0;
};

// n line breaks give n + 1 lines (the empty text is one empty line).
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// Line k of the text at (left, top + k * lineHeight). 64-bit positions, so
// that no line count or height can overflow.
std::vector<PlacedLine> PlaceLines(std::u16string_view text, std::int64_t left, std::int64_t top,
                                   std::int64_t lineHeight);

// The code point that starts at text[index], advancing index past it. An
// unpaired surrogate reads as U+FFFD.
char32_t NextCodePoint(std::u16string_view text, std::size_t& index);

}  // namespace gfx
