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

// Where a line `width` pixels wide starts in a rectangle from left to
// right: at the left edge, or, for a right-to-left paragraph, ending at the
// right edge.
std::int64_t LineLeft(std::int64_t left, std::int64_t right, std::int64_t width, bool rightToLeft);

// Characters that show nothing, so that cutting them off loses nothing:
// spaces, and format characters (joiners, marks of direction).
bool IsBlank(char32_t codePoint);

// The part of a line that shows something, from its leftmost to its
// rightmost character that is not blank, as characters are added to it in
// visual order, each where the pen stands and as wide as its advance.
class InkExtent {
 public:
  void Add(char32_t codePoint, std::int64_t pen, std::int64_t advance) {
    if (IsBlank(codePoint) || advance <= 0) return;
    if (left_ > right_) left_ = pen;
    right_ = pen + advance;
  }
  // Whether any of it lies left of `left` or right of `right`.
  bool Past(std::int64_t left, std::int64_t right) const {
    return left_ <= right_ && (left_ < left || right_ > right);
  }

 private:
  std::int64_t left_ = 1, right_ = 0;  // empty while left_ > right_
};

// The code point that starts at text[index], advancing index past it. An
// unpaired surrogate reads as U+FFFD.
char32_t NextCodePoint(std::u16string_view text, std::size_t& index);

}  // namespace gfx
