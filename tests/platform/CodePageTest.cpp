#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

TEST(AnsiToWide, ReadsUtf8AndElseWindows1252) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"", u""},
      {"abc \t~", u"abc \t~"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // becomes a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the highest code point
      // Not UTF-8: every byte of the line is a Windows-1252 character.
      {"\x80", u"\u20AC"},
      {"caf\xE9", u"caf\u00E9"},
      {"\x9F\xFF\xA0", u"\u0178\u00FF\u00A0"},
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},  // unassigned: C1 controls
      {"\xC3\xA9\xE9", u"\u00C3\u00A9\u00E9"},                      // one bad byte spoils the line
      {"\xC0\x80", u"\u00C0\u20AC"},                                // overlong NUL
      {"\xE0\x80\xAF", u"\u00E0\u20AC\u00AF"},                      // overlong '/'
      {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},                      // a surrogate
      {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},            // above U+10FFFF
      {"\xE2\x82", u"\u00E2\u201A"},                                // cut short
      {"\xF8\x88\x80\x80\x80", u"\u00F8\u02C6\u20AC\u20AC\u20AC"},  // five-byte form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiToWide(c.in), c.out) << testing::PrintToString(c.in);
  }
}

}  // namespace
