/*
 * Checks the steps that turn UTF-16 text into placed lines: cutting at line breaks, stacking the
 * pieces at a fixed distance, and decoding code points. Each test calls one free function and
 * compares its result with literal values, so no font or bitmap is needed and the tests share no
 * state. The inputs lean on the edges: empty text, mixed breaks, extreme coordinates and unpaired
 * surrogates.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "gfx/TextLayout.h"

namespace {

using Lines = std::vector<std::u16string_view>;

TEST(SplitLines, BreaksAtCrLfAndCrLf) {
  const struct {
    std::u16string_view in;
    Lines out;
  } cases[] = {
      {u"", {u""}},
      {u"abc", {u"abc"}},
      {u"a\nb", {u"a", u"b"}},
      {u"a\rb", {u"a", u"b"}},
      {u"a\r\nb", {u"a", u"b"}},       // one break
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"abc\n", {u"abc", u""}},
      {u"\r", {u"", u""}},
      {u"a\tb\f", {u"a\tb\f"}},  // other controls stay in the line
  };
  for (const auto& c : cases) EXPECT_EQ(gfx::SplitLines(c.in), c.out);
}

TEST(PlaceLines, StacksLinesOneLineHeightApart) {
  const std::vector<gfx::PlacedLine> placed = gfx::PlaceLines(u"one\ntwo\r\nthree", 1, 33, 16);
  ASSERT_EQ(placed.size(), 3u);
  // CR LF has to count as one break here, or there would be a fourth line; the tops are 33, 33 +
  // 16 and 33 + 32.
  const std::int64_t tops[] = {33, 49, 65};
  const std::u16string_view texts[] = {u"one", u"two", u"three"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(placed[i].left, 1);
    EXPECT_EQ(placed[i].top, tops[i]);
    EXPECT_EQ(placed[i].text, texts[i]);
  }
}

TEST(PlaceLines, PositionsDoNotOverflow) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const auto down = gfx::PlaceLines(u"a\nb\nc", kMax, kMax, kMax);
  ASSERT_EQ(down.size(), 3u);
  // The third line lies two heights below the first: kMax + 2 * kMax = 6442450941, which only fits
  // in 64 bits.
  EXPECT_EQ(down[2].top, 3 * kMax);
  const auto up = gfx::PlaceLines(u"a\nb\nc", 1, 1, kMin);
  ASSERT_EQ(up.size(), 3u);
  // A negative height stacks the lines upwards: 1 - 2 * 2147483648 = -4294967295.
  EXPECT_EQ(up[2].top, 1 + 2 * kMin);
}

TEST(NextCodePoint, DecodesUtf16) {
  const struct {
    std::u16string in;
    std::vector<char32_t> out;
  } cases[] = {
      {u"", {}},
      {u"a\u00E9", {U'a', U'\u00E9'}},
      {u"\U0001F600x", {U'\U0001F600', U'x'}},
      {std::u16string{char16_t(0xD800)}, {0xFFFD}},                            // high at the end
      {std::u16string{char16_t(0xD800), u'a'}, {0xFFFD, U'a'}},                // high, no low
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, {0xFFFD, 0xFFFD}},  // reversed
  };
  for (const auto& c : cases) {
    std::vector<char32_t> decoded;
    // The loop has no step of its own: NextCodePoint moves i, by two units for a surrogate pair
    // and by one for a lone surrogate, so the letter after it is still decoded.
    for (std::size_t i = 0; i < c.in.size();) decoded.push_back(gfx::NextCodePoint(c.in, i));
    EXPECT_EQ(decoded, c.out);
  }
}

}  // namespace
