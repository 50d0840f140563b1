#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Utf.h"

using platform::OnError;

namespace {

// Each row converts under both policies: Replace gives replaced; Fail gives
// the same when the text is well-formed, else nullopt.
TEST(Utf8ToUtf16, ConvertsUnderEitherPolicy) {
  const struct {
    std::string in;
    std::u16string replaced;
    bool wellFormed;
  } cases[] = {
      {"", u"", true},
      {"abc", u"abc", true},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},  // NUL inside
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC", true},
      {"\xF0\x9F\x98\x80", u"\U0001F600", true},            // 4 bytes: a surrogate pair
      {"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000", true},  // either side of the surrogates
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
      {"\xEF\xBF\xBD", u"\uFFFD", true},  // U+FFFD itself
      // A lead byte with its continuation bytes is one ill-formed sequence.
      {"\xE0\x80\xAF", u"\uFFFD", false},      // overlong '/'
      {"\xF0\x8F\xBF\xBF", u"\uFFFD", false},  // overlong U+FFFF
      {"\xED\xA0\x80", u"\uFFFD", false},      // the surrogate D800
      {"\xF4\x90\x80\x80", u"\uFFFD", false},  // above U+10FFFF
      // Anything else is ill-formed one byte at a time.
      {"\xC0\x80", u"\uFFFD\uFFFD", false},  // overlong NUL: C0 is never a lead
      {"\xC1\xBF", u"\uFFFD\uFFFD", false},
      {"\x80x", u"\uFFFDx", false},            // stray continuation byte
      {"\xE2\x82", u"\uFFFD\uFFFD", false},    // cut short at the end
      {"\xE2\x82x", u"\uFFFD\uFFFDx", false},  // cut short by another byte
      {"a\xC3", u"a\uFFFD", false},
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},  // five-byte form
      {"\xFF\xFE", u"\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(platform::Utf8ToUtf16(c.in, OnError::Replace), c.replaced);
    EXPECT_EQ(platform::Utf8ToUtf16(c.in, OnError::Fail), c.wellFormed ? std::optional(c.replaced) : std::nullopt);
  }
}

TEST(Utf16ToUtf8, ConvertsUnderEitherPolicy) {
  const char16_t high = 0xD800;
  const char16_t low = 0xDC00;
  const struct {
    std::u16string in;
    std::string replaced;
    bool wellFormed;
  } cases[] = {
      {u"", "", true},
      {u"abc", "abc", true},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3), true},  // NUL inside
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", true},
      {u"\U0001F600", "\xF0\x9F\x98\x80", true},  // surrogate pair
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", true},
      {std::u16string{high}, "\xEF\xBF\xBD", false},  // high at the end
      {std::u16string{high, u'a'},
       "\xEF\xBF\xBD"
       "a",
       false},                                                         // high, no low
      {std::u16string{u'a', low}, "a\xEF\xBF\xBD", false},             // unpaired low
      {std::u16string{low, high}, "\xEF\xBF\xBD\xEF\xBF\xBD", false},  // reversed
      {std::u16string{high, high, low}, "\xEF\xBF\xBD\xF0\x90\x80\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(platform::Utf16ToUtf8(c.in, OnError::Replace), c.replaced);
    EXPECT_EQ(platform::Utf16ToUtf8(c.in, OnError::Fail), c.wellFormed ? std::optional(c.replaced) : std::nullopt);
  }
}

// Every Unicode scalar value encodes to the length its range asks for and
// decodes back, one at a time and as one text.
TEST(Utf, EveryScalarValueRoundTrips) {
  std::string all8;
  std::u16string all16;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    const auto hex = static_cast<std::uint32_t>(c);
    std::string one8;
    std::u16string one16;
    platform::AppendUtf8(one8, c);
    platform::AppendUtf16(one16, c);
    const std::size_t length8 = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    const std::size_t length16 = c < 0x10000 ? 1 : 2;
    ASSERT_EQ(one8.size(), length8) << std::hex << hex;
    ASSERT_EQ(one16.size(), length16) << std::hex << hex;
    const platform::Decoded from8 = platform::DecodeUtf8(one8);
    const platform::Decoded from16 = platform::DecodeUtf16(one16);
    ASSERT_EQ(from8.codePoint, c) << std::hex << hex;
    ASSERT_EQ(from8.length, length8);
    ASSERT_EQ(from16.codePoint, c) << std::hex << hex;
    ASSERT_EQ(from16.length, length16);
    all8 += one8;
    all16 += one16;
  }
  EXPECT_EQ(platform::Utf8ToUtf16(all8, OnError::Fail), all16);
  EXPECT_EQ(platform::Utf16ToUtf8(all16, OnError::Fail), all8);
}

}  // namespace
