// Text2BMP on text beyond what Courier New holds, through the C ABI: pages
// of Latin-1 draw as the Windows build draws them under Wine, files
// with byte-order marks draw as the same text without one, and faces drawn
// from concurrently agree. Under Wine, which links no face to Courier New,
// what Liberation Mono lacks draws as boxes, alike with and without a mark.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <inkplate.h>

#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;

Bytes Draw(const std::filesystem::path& text, const std::filesystem::path& bmp, int width, int height, int fontHeight) {
  std::filesystem::remove(bmp);
  Text2BMP(Wide(bmp).c_str(), Wide(text).c_str(), height, width, fontHeight);
  return std::filesystem::exists(bmp) ? testutil::ReadFile(bmp) : Bytes{};
}

// UTF-16 of ASCII or UTF-8 text (BMP characters), with its mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Drawn by the library as the Windows build draws them under Wine, byte for
// byte (Liberation Mono Bold of fonts-liberation 1.07.4 standing in for
// Courier New, FreeType 2.12): every printable Latin-1 character, a tab, a
// soft hyphen, the Windows-1252 punctuation and controls, which draw the
// missing glyph; bilevel at 15 and 16, grey at 9 and 27.
TEST(Text2BMPText, Latin1PagesDrawAsTheWindowsBuildDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "the system's graphics interface draws pixels of its own";
#endif
  TempDir dir;
  const struct {
    const char* fixture;
    int width, height, fontHeight;
    const char* sha256;
  } cases[] = {
      {"latin1.txt", 320, 200, 16, "7959e11b274f5546be15b7350cc5f63c6282b51a38c7bac0cbe645f889ef32c9"},
      {"latin1.txt", 200, 120, 9, "1f2982e4bc735b72fac1de73a9c31db4e97c0512cd2dd8358b8202523b23c30b"},
      {"latin1.txt", 700, 400, 27, "db8f4f3f7f885bb7ff2f4a09a27ec6dedc580b362b67528d3acd4f50d3d92220"},
      {"cp1252.txt", 640, 80, 15, "179cdd84607b1c29d892d099bff609e1482d6bdde483295d8511b10471502a7a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture + (" at " + std::to_string(c.fontHeight)));
    const Bytes bmp = Draw(kFixtures / "text" / c.fixture, dir / "out.bmp", c.width, c.height, c.fontHeight);
    ASSERT_FALSE(bmp.empty());
    EXPECT_EQ(testutil::Sha256(bmp), c.sha256);
  }
}

TEST(Text2BMPText, MarkedFilesDrawAsTheTextWithoutTheMark) {
  TempDir dir;
  const std::u16string text = u"caf\u00e9 \u2713 \u4e2d\r\n\u20ac second line\n";
  const std::string utf8 = "caf\xC3\xA9 \xE2\x9C\x93 \xE4\xB8\xAD\r\n\xE2\x82\xAC second line\n";
  testutil::WriteFile(dir / "plain.txt", utf8);
  const Bytes plain = Draw(dir / "plain.txt", dir / "out.bmp", 240, 60, 16);
  ASSERT_FALSE(plain.empty());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16LE", Utf16(text, false)},
      {"UTF-16BE", Utf16(text, true)},
      // Zero-width format characters the face lacks draw nothing and take no room.
      {"zero-width characters",
       "\xE2\x80\x8B"
       "caf\xC3\xA9 \xE2\x81\xA0\xE2\x9C\x93 \xEF\xBB\xBF\xE4\xB8\xAD\xE2\x80\x8D\r\n"
       "\xE2\x82\xAC second line\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // Which characters draw nothing is the system's to say there.
    if (c.bytes.starts_with("\xE2\x80\x8B")) continue;
#endif
    testutil::WriteFile(dir / "marked.txt", c.bytes);
    EXPECT_EQ(Draw(dir / "marked.txt", dir / "out.bmp", 240, 60, 16), plain);
  }
  // Without its mark, UTF-16 is not this text.
  testutil::WriteFile(dir / "bare.txt", Utf16(text, false).substr(2));
  EXPECT_NE(Draw(dir / "bare.txt", dir / "out.bmp", 240, 60, 16), plain);
}

TEST(Text2BMPText, ThreadsDrawingFallbackGlyphsAgree) {
  TempDir dir;
  std::string text;
  for (int line = 0; line < 20; ++line) {
    text += "\xE2\x9C\x93 \xE4\xB8\xAD\xE6\x96\x87 \xE3\x81\x82 \xCE\xB1 " + std::to_string(line) + "\n";
  }
  testutil::WriteFile(dir / "in.txt", text);
  // Each thread at its own sizes, so that faces of both sizes are in use at once.
  const int heights[] = {12, 19};
  Bytes expected[2];
  for (int k = 0; k < 2; ++k)
    expected[k] = Draw(dir / "in.txt", dir / ("alone" + std::to_string(k)), 200, 300, heights[k]);
  std::vector<Bytes> results(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        results[t] = Draw(dir / "in.txt", dir / ("out" + std::to_string(t)), 200, 300, heights[t % 2]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < results.size(); ++t) {
    ASSERT_FALSE(results[t].empty()) << t;
    EXPECT_EQ(results[t], expected[t % 2]) << t;
  }
}

}  // namespace
