// The drawing entry with options: paragraph direction, and the report of
// what a page does not show, with its words.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TestUtil.h"
#include "textrender/ScriptFonts.h"
#include "textrender/TextPage.h"

using testutil::Bytes;
using testutil::TempDir;

namespace {

// A written page read by the BMP layout: 54 header bytes, then rows bottom
// first, each padded to a multiple of 4 bytes.
struct Page {
  // Holds the whole file as written, headers included. Ink indexes into it without a bounds check,
  // so a Page is usable only once a bitmap was written and width, height and stride match it.
  Bytes bytes;
  int width = 0, height = 0;
  // Bytes from one row to the next, padding included. It can exceed width * 3, so rows must be
  // stepped by this and not by the pixel count.
  std::size_t stride = 0;

  // y counts from the top while the file stores the bottom row first, hence height - 1 - y. On a
  // 200 by 60 page with a stride of 600, the top row starts at 54 + 59 * 600 = 35454. Whatever is
  // not pure white counts as ink, so grey edge pixels count too. Callers must keep x and y inside
  // the page.
  bool Ink(int x, int y) const {
    const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
    return bytes[at] != 0xFF || bytes[at + 1] != 0xFF || bytes[at + 2] != 0xFF;
  }
  // The leftmost and rightmost columns with ink in rows [from, to); nullopt when none.
  std::optional<std::pair<int, int>> InkColumns(int from, int to) const {
    std::optional<std::pair<int, int>> columns;
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!Ink(x, y)) continue;
        // The first ink found seeds both ends; starting from {0, 0} would pin the left end to
        // column 0.
        if (!columns) columns = {x, x};
        columns->first = std::min(columns->first, x);
        columns->second = std::max(columns->second, x);
      }
    }
    return columns;
  }
  // Rows [from, to), each from column `left` on, `count` pixels wide.
  Bytes Strip(int from, int to, int left, int count) const {
    // One byte per pixel, 1 for ink and 0 for none, so two strips compare equal by shape whatever
    // the shades are. Strips of different sizes differ in length and so never compare equal.
    Bytes strip;
    for (int y = from; y < to; ++y) {
      for (int x = left; x < left + count; ++x) {
        // Columns outside the page read as blank, which lets a strip start near the right edge and
        // run past it. Rows get no such check: from and to must lie within the height.
        const bool ink = x >= 0 && x < width && Ink(x, y);
        strip.push_back(ink ? 1 : 0);
      }
    }
    return strip;
  }
};

// Googletest builds a new fixture object for each test, so each test has its own folder. Within
// one test all draws share in.txt and out.bmp, each replacing what the last one left.
class TextPageTest : public ::testing::Test {
 protected:
  textrender::PageReport Draw(const std::string& text, textrender::PageOptions options, Page* page = nullptr) {
    testutil::WriteFile(dir_ / "in.txt", text);
    // Without this, a draw that writes nothing would leave the previous page in place, and it
    // would be read as the new one.
    std::filesystem::remove(dir_ / "out.bmp");
    const textrender::PageReport report = textrender::DrawTextPage(testutil::Utf16(dir_ / "out.bmp").c_str(),
                                                                   testutil::Utf16(dir_ / "in.txt").c_str(), options);
    // The stride is three bytes a pixel rounded up to a multiple of 4: a width of 5 gives 15
    // bytes, and (15 + 3) / 4 * 4 = 16. Calls that need only the report pass no page and skip the
    // reading.
    if (page != nullptr) {
      *page = {testutil::ReadFile(dir_ / "out.bmp"), options.width, options.height,
               (static_cast<std::size_t>(options.width) * 3 + 3) / 4 * 4};
    }
    return report;
  }
  Bytes Bmp(const std::string& text, gfx::Direction direction, int width = 200, int height = 60) {
    Page page;
    Draw(text, {width, height, 16, direction, true}, &page);
    return page.bytes;
  }
  TempDir dir_;
};

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Each line ends in a newline, the last one too, so a count of 3 is three lines and not a fourth,
// empty one.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // four Hebrew letters

TEST_F(TextPageTest, ReportsTheLinesAPageDoesNotShow) {
  const struct {
    const char* what;
    std::string text;
    int width, height;
    // Lines drawn include empty ones and those below the page, so the counts overlap: 70 lines on
    // 480 pixels give 60 drawn and 10 past the limit, and at 16 pixels a line only 480 / 16 = 30
    // of the 60 fit, leaving 30 below. The 1200 characters split into 999 and 201, each too wide
    // for 200 pixels, hence 2 drawn and 2 cut.
    std::size_t drawn, pastLimit, belowPage, cut;
  } cases[] = {
      {"all shown", NumberedLines(3), 200, 100, 3, 0, 0, 0},
      {"70 lines: 10 past the 60", NumberedLines(70), 200, 2000, 60, 10, 0, 0},
      {"at 480 pixels 30 of 60 lie below", NumberedLines(70), 200, 480, 60, 10, 30, 0},
      {"lines of spaces are not counted", NumberedLines(60) + "\n  \n\t\n" + NumberedLines(2), 200, 2000, 60, 2, 0, 0},
      {"nor empty lines below the page", "a\n\n\n\n", 200, 20, 4, 0, 0, 0},
      {"a long line is cut at the right edge", "short\n" + Repeat("x", 30) + "\n", 200, 100, 2, 0, 0, 1},
      {"spaces past the edge cut nothing", "short" + Repeat(" ", 40) + "\n", 200, 100, 1, 0, 0, 0},
      {"a line past 999 characters counts twice", Repeat("y", 1200) + "\n", 200, 100, 2, 0, 0, 2},
      {"a right-to-left line is cut at the left edge", Repeat(kShalom + " ", 10) + "\n", 200, 100, 1, 0, 0, 1},
      {"a cut line below the page is not counted cut", "a\n" + Repeat("x", 30) + "\n", 200, 10, 2, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const textrender::PageReport report = Draw(c.text, {c.width, c.height, 16, gfx::Direction::FirstStrong, true});
    EXPECT_TRUE(report.written);
    EXPECT_EQ(report.linesDrawn, c.drawn);
    EXPECT_EQ(report.linesPastLimit, c.pastLimit);
    // These texts are small enough to be read to their end, so the count past the limit is exact.
    EXPECT_TRUE(report.pastLimitCounted);
    EXPECT_EQ(report.linesBelowPage, c.belowPage);
    EXPECT_EQ(report.linesCut, c.cut);
  }
}

TEST_F(TextPageTest, CountsLinesPastTheLimitAsFarAsItReads) {
  // More than kMaxCountedBytes past the 60th line: counted up to there.
  const std::string line(99, 'z');
  std::string text = NumberedLines(60);
  // With its newline a line takes 100 bytes, so this many lines run past the reading limit by more
  // than 900 bytes, whatever the limit is.
  const std::size_t lines = textrender::kMaxCountedBytes / 100 + 10;
  text.reserve(text.size() + lines * 100);
  for (std::size_t i = 0; i < lines; ++i) text += line + "\n";
  const textrender::PageReport report = Draw(text, {100, 100, 16, gfx::Direction::FirstStrong, true});
  // False marks the count as a lower bound: at least the lines that fit in the limit, yet fewer
  // than the text holds.
  EXPECT_FALSE(report.pastLimitCounted);
  EXPECT_GE(report.linesPastLimit, textrender::kMaxCountedBytes / 100);
  EXPECT_LT(report.linesPastLimit, lines);
}

TEST_F(TextPageTest, ReportsNothingWithTheExportsOptions) {
  const textrender::PageReport report =
      Draw(NumberedLines(70) + Repeat("x", 50), textrender::PageOptions::Export(100, 100, 16));
  EXPECT_TRUE(report.written);
  // The same seventy numbered lines give 60 drawn and 10 past the limit in the table above; here
  // the counters stay at zero although the page is written.
  EXPECT_EQ(report.linesDrawn, 0u);
  EXPECT_EQ(report.linesPastLimit, 0u);
  EXPECT_EQ(report.linesCut, 0u);
  // A size without a bitmap writes nothing.
  EXPECT_FALSE(Draw("a\n", {0, 100, 16, gfx::Direction::FirstStrong, true}).written);
}

TEST_F(TextPageTest, TheBytesHandedBackAreTheFileItWrites) {
  const std::string text = NumberedLines(70) + kShalom + "\n" + Repeat("x", 50);
  for (const gfx::Direction direction : {gfx::Direction::LeftToRight, gfx::Direction::FirstStrong}) {
    const textrender::PageOptions options{120, 90, 16, direction, true};
    Page page;
    const textrender::PageReport toFile = Draw(text, options, &page);
    Bytes bmp = {1, 2, 3};  // replaced whole
    // Reads the in.txt that Draw has just left in the folder, so both forms get the same text and
    // options.
    const textrender::PageReport toBytes =
        textrender::DrawTextPage(bmp, testutil::Utf16(dir_ / "in.txt").c_str(), options);
    EXPECT_TRUE(toBytes.written);
    EXPECT_EQ(bmp, page.bytes);
    // Comparing the sentences compares every count that has one, without naming the fields.
    EXPECT_EQ(textrender::PageWarnings(toBytes), textrender::PageWarnings(toFile));
  }
  // A size without a bitmap makes none.
  Bytes bmp = {1, 2, 3};
  EXPECT_FALSE(textrender::DrawTextPage(bmp, testutil::Utf16(dir_ / "in.txt").c_str(),
                                        {0, 100, 16, gfx::Direction::FirstStrong, true})
                   .written);
  // A failed draw must also clear the buffer, so that a caller cannot take the old three bytes for
  // a page.
  EXPECT_TRUE(bmp.empty());
}

TEST_F(TextPageTest, WithoutRightToLeftTextAutoDrawsAsLeftToRight) {
  const std::string texts[] = {
      "plain ASCII\nand a second line\n",
      "caf\xC3\xA9 \xE2\x9C\x93 \xE4\xB8\xAD\xE6\x96\x87 \xCE\xB1\xCE\xB2\n",
      "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80 (Devanagari)\n",
      "cafe\xCC\x81 and digits 123 (.)\n",
      // Marks of direction and isolates with no right-to-left letter.
      "a\xE2\x80\x8E b \xE2\x81\xA6x\xE2\x81\xA9 c\n",
      "(!) 42\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Bytes ltr = Bmp(text, gfx::Direction::LeftToRight);
    ASSERT_FALSE(ltr.empty());
    EXPECT_EQ(Bmp(text, gfx::Direction::FirstStrong), ltr);
    // Shows that direction does change these pages; otherwise the equality above would hold even
    // if the option were ignored. The last text has no strong character at all and so falls back
    // to left to right.
    EXPECT_NE(Bmp(text, gfx::Direction::RightToLeft), ltr);
  }
}

TEST_F(TextPageTest, EachLineTakesItsDirectionFromItsFirstStrongCharacter) {
  // Line by line: which lines auto draws as rtl draws them (the others as ltr does).
  const struct {
    const char* what;
    std::string line;
    // Picks the page that the second line must match. Digits, spaces and brackets are not strong,
    // so "12, (" is passed over and the Hebrew decides. Text inside an isolate is skipped up to
    // its closing mark, or to the end of the line if there is none, which leaves left to right.
    bool rightToLeft;
  } cases[] = {
      {"Hebrew", kShalom + " 1\n", true},
      {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7!\n", true},
      {"digits and punctuation before the Hebrew", "12, (" + kShalom + ")\n", true},
      {"Latin first", "abc " + kShalom + "\n", false},
      {"Hebrew inside an isolate does not count", "\xE2\x81\xA7" + kShalom + "\xE2\x81\xA9 abc\n", false},
      {"an unclosed isolate hides the rest",
       "\xE2\x81\xA6"
       "abc " +
           kShalom + "\n",
       false},
      {"the right-to-left mark is strong",
       "\xE2\x80\x8F"
       "abc\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "first line\n" + c.line;
    // The same text is drawn in all three modes, so the forced pages serve as references and no
    // pixel values need storing.
    Page autoPage, rtl, ltr;
    Draw(text, {200, 60, 16, gfx::Direction::FirstStrong, true}, &autoPage);
    Draw(text, {200, 60, 16, gfx::Direction::RightToLeft, true}, &rtl);
    Draw(text, {200, 60, 16, gfx::Direction::LeftToRight, true}, &ltr);
    // Line 0 is Latin: left to right in auto.
    EXPECT_EQ(autoPage.Strip(0, 17, 0, 200), ltr.Strip(0, 17, 0, 200));
    const Page& expected = c.rightToLeft ? rtl : ltr;
    // The first line is left out here because the right-to-left page moves it too, while auto does
    // not.
    EXPECT_EQ(autoPage.Strip(17, 60, 0, 200), expected.Strip(17, 60, 0, 200));
  }
}

TEST_F(TextPageTest, ARightToLeftLineIsAParagraphAgainstTheRightEdge) {
  Page hebrew, ltr;
  Draw(kShalom + "\n", {200, 20, 16, gfx::Direction::FirstStrong, true}, &hebrew);
  Draw(kShalom + "\n", {200, 20, 16, gfx::Direction::LeftToRight, true}, &ltr);
  const auto right = hebrew.InkColumns(0, 20), left = ltr.InkColumns(0, 20);
  ASSERT_TRUE(right && left);
  EXPECT_LE(left->first, 3);
  EXPECT_GE(right->second, 200 - 12);  // in the last cell (a glyph has bearings)
  EXPECT_GT(right->first, 100);
  // The same glyphs, moved.
  EXPECT_EQ(hebrew.Strip(0, 20, right->first, 60), ltr.Strip(0, 20, left->first, 60));

  // In a right-to-left paragraph a final full stop stands leftmost, and Latin
  // words keep their own order: "abc." reads as ".abc" left to right.
  Page rtl, reordered;
  Draw("abc.\n", {200, 20, 16, gfx::Direction::RightToLeft, true}, &rtl);
  Draw(".abc\n", {200, 20, 16, gfx::Direction::LeftToRight, true}, &reordered);
  const auto a = rtl.InkColumns(0, 20), b = reordered.InkColumns(0, 20);
  ASSERT_TRUE(a && b);
  EXPECT_GE(a->second, 200 - 12);
  // Each strip is as wide as its own ink, so a difference in width fails the comparison as well.
  EXPECT_EQ(rtl.Strip(0, 20, a->first, a->second - a->first + 1),
            reordered.Strip(0, 20, b->first, b->second - b->first + 1));
}

TEST_F(TextPageTest, NamesTheScriptOfCharactersNoFontDraws) {
  // Private use: no face has it, whatever is installed.
  const textrender::PageReport report =
      Draw("a \xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBC\xF4\x8F\xBF\xBD\n", {100, 40, 16, gfx::Direction::FirstStrong, true});
#ifdef _WIN32
  EXPECT_TRUE(report.missingScripts.empty());  // the system links faces of its own
#else
  ASSERT_EQ(report.missingScripts.size(), 1u);
  const textrender::MissingScript& script = report.missingScripts.front();
  EXPECT_EQ(script.code, "Zzzz");
  // Distinct characters are counted, not occurrences: the text holds three, but U+10FFFD comes
  // twice. The list below keeps the order of first appearance, so U+10FFFD stands before U+10FFFC.
  EXPECT_EQ(script.characters, 2u);
  EXPECT_EQ(script.firstFew, (std::vector<char32_t>{0x10FFFD, 0x10FFFC}));
  EXPECT_TRUE(script.package.empty());
#endif
}

TEST_F(TextPageTest, TheOptionalFontSetDrawsItsScripts) {
  const struct {
    const char* script;
    std::string word;
  } cases[] = {
      {"Thai", "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"},
      {"Tamil", "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D"},
      {"Bengali", "\xE0\xA6\xAC\xE0\xA6\xBE\xE0\xA6\x82\xE0\xA6\xB2\xE0\xA6\xBE"},
      {"Khmer", "\xE1\x9E\x81\xE1\x9F\x92\xE1\x9E\x98\xE1\x9F\x82\xE1\x9E\x9A"},
  };
  for (const auto& c : cases) {
    const textrender::PageReport report = Draw(c.word + "\n", {200, 40, 16, gfx::Direction::FirstStrong, true});
    // The result depends on the fonts installed on the machine, so the message names the script
    // and the way to get them.
    EXPECT_TRUE(report.missingScripts.empty())
        << c.script << " is drawn as boxes: install the optional font set (scripts/install-deps --fonts)";
  }
}

TEST(ScriptFonts, NameAPackageForEachScript) {
  const struct {
    const char* code;
    const char* name;
    const char* package;
  } cases[] = {
      {"Thai", "Thai", "fonts-thai-tlwg"},
      {"Taml", "Tamil", "fonts-lohit-taml"},
      {"Beng", "Bengali", "fonts-lohit-beng-bengali"},
      {"Khmr", "Khmer", "fonts-khmeros"},
      {"Deva", "Devanagari", "fonts-lohit-deva"},
      {"Hani", "Han", "fonts-wqy-microhei"},
      {"Arab", "Arabic", "fonts-dejavu-core"},
      {"Adlm", "script Adlm", "fonts-noto-core"},  // not in the table
      {"Zzzz", "unassigned or private-use", ""},
  };
  for (const auto& c : cases) {
    // A code outside the table still gets an answer: its name is built as "script " plus the code,
    // with a general package. Zzzz has an empty package, since no font can be suggested for it.
    const textrender::ScriptFont font = textrender::FontForScript(c.code);
    EXPECT_EQ(font.name, c.name) << c.code;
    EXPECT_EQ(font.package, c.package) << c.code;
  }
}

TEST(PageWarnings, SayWhatIsNotShownInWords) {
  textrender::PageReport report;
  EXPECT_TRUE(textrender::PageWarnings(report).empty());
  report.looksBinary = true;
  // Seven characters but only five code points listed, so the sentence ends its list with "...";
  // the next entry lists its single one in full. An empty package drops the clause about Debian.
  report.missingScripts.push_back({"Thai", "Thai", "fonts-thai-tlwg", 7, {0x0E01, 0x0E02, 0x0E03, 0x0E04, 0x0E05}});
  report.missingScripts.push_back({"Zzzz", "unassigned or private-use", "", 1, {0x10FFFD}});
  report.linesPastLimit = 10;
  // One here and two below cover both the singular and the plural wording.
  report.linesBelowPage = 1;
  report.linesCut = 2;
  const std::vector<std::string> expected = {
      "looks like binary data, not text",
      "holds 7 Thai characters that no installed font draws, drawn as boxes (U+0E01 U+0E02 U+0E03 U+0E04 "
      "U+0E05 ...); the Debian package fonts-thai-tlwg has a font for them",
      "holds 1 unassigned or private-use character that no installed font draws, drawn as boxes (U+10FFFD)",
      "has 10 lines past the first 60, which are not drawn",
      "has 1 line below the bitmap's bottom edge, not shown (a taller bitmap or a smaller font height shows more)",
      "has 2 lines cut off at the bitmap's edge (a wider bitmap or a smaller font height shows more)",
  };
  // Compares the order too: binary data, missing scripts in the order they were added, then lines
  // past the limit, below the page and cut.
  EXPECT_EQ(textrender::PageWarnings(report), expected);
  report.pastLimitCounted = false;
  // Index 3 is the sentence on the limit, after one for binary data and two for scripts. With the
  // count incomplete, 10 becomes "more than 10".
  EXPECT_EQ(textrender::PageWarnings(report)[3], "has more than 10 lines past the first 60, which are not drawn");
}

}  // namespace
