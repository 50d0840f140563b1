// The Text2BMP export, through its C ABI only. Pixel checks compare
// properties (where ink is, whether two renderings agree), never stored
// glyph images.
#include <climits>
#include <cstdint>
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

// U+2588 FULL BLOCK fills its character cell: ink from the pen position and
// the cell's top to its bottom.
const std::string kBlock = "\xE2\x96\x88";

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

// A written file read by the documented layout: 54 header bytes, then rows
// bottom first, each padded to a multiple of 4 bytes.
struct Bitmap {
  Bytes bytes;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;

  const std::uint8_t* Pixel(int x, int y) const {  // y counted from the top
    return &bytes[54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3];
  }
  bool Ink(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
  }
  bool RowHasInk(int y) const {
    for (int x = 0; x < width; ++x)
      if (Ink(x, y)) return true;
    return false;
  }
  bool ColumnHasInk(int x) const {
    for (int y = 0; y < height; ++y)
      if (Ink(x, y)) return true;
    return false;
  }
  bool AnyInk() const {
    for (int y = 0; y < height; ++y)
      if (RowHasInk(y)) return true;
    return false;
  }
  std::size_t Size() const { return bytes.size(); }
  // The pixel bytes of rows [from, to) counted from the top.
  Bytes Rows(int from, int to) const {
    Bytes rows;
    for (int y = from; y < to; ++y) {
      const std::uint8_t* row = Pixel(0, y);
      rows.insert(rows.end(), row, row + stride);
    }
    return rows;
  }
};

class Text2BMPTest : public ::testing::Test {
 protected:
  // Writes text to a file and renders it; the bitmap read back (empty bytes
  // when no file was written).
  Bitmap Render(const std::string& text, int width, int height, int fontHeight) {
    testutil::WriteFile(dir_ / "in.txt", text);
    return RenderFile(dir_ / "in.txt", width, height, fontHeight);
  }
  Bitmap RenderFile(const std::filesystem::path& textPath, int width, int height, int fontHeight) {
    std::filesystem::remove(Out());
    EXPECT_EQ(Text2BMP(Wide(Out()).c_str(), Wide(textPath).c_str(), height, width, fontHeight), 999);
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (std::filesystem::exists(Out())) bitmap.bytes = testutil::ReadFile(Out());
    if (bitmap.bytes.size() != 54 + bitmap.stride * static_cast<std::size_t>(height)) {
      ADD_FAILURE() << "unexpected file size " << bitmap.bytes.size();
      bitmap.height = 0;  // no pixel access
    }
    return bitmap;
  }
  std::filesystem::path Out() const { return dir_ / "out.bmp"; }
  TempDir dir_;
};

TEST_F(Text2BMPTest, HeadersFollowTheBmpLayout) {
  const struct {
    int width, height;
    std::uint32_t stride, fileSize;
  } cases[] = {
      {100, 50, 300, 15054},
      {101, 50, 304, 15254},  // 303 bytes of pixels rounded up to 304
      {1, 1, 4, 58},
      {2, 3, 8, 78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Bytes file = Render("", c.width, c.height, 16).bytes;
    ASSERT_EQ(file.size(), c.fileSize);
    EXPECT_EQ(U16At(file, 0), 0x4D42);                               // bfType "BM"
    EXPECT_EQ(U32At(file, 2), c.fileSize);                           // bfSize
    EXPECT_EQ(U16At(file, 6), 0);                                    // bfReserved1
    EXPECT_EQ(U16At(file, 8), 0);                                    // bfReserved2
    EXPECT_EQ(U32At(file, 10), 54u);                                 // bfOffBits
    EXPECT_EQ(U32At(file, 14), 40u);                                 // biSize
    EXPECT_EQ(U32At(file, 18), std::uint32_t(c.width));              // biWidth
    EXPECT_EQ(U32At(file, 22), std::uint32_t(c.height));             // biHeight, positive: bottom-up
    EXPECT_EQ(U16At(file, 26), 1);                                   // biPlanes
    EXPECT_EQ(U16At(file, 28), 24);                                  // biBitCount
    EXPECT_EQ(U32At(file, 30), 0u);                                  // biCompression
    EXPECT_EQ(U32At(file, 34), c.stride * std::uint32_t(c.height));  // biSizeImage
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32At(file, at), 0u) << at;
  }
}

TEST_F(Text2BMPTest, ReplacesALongerFileWhole) {
  testutil::WriteFile(dir_ / "in.txt", "");
  testutil::WriteFile(Out(), std::string(100000, 'x'));
  EXPECT_EQ(Text2BMP(Wide(Out()).c_str(), Wide(dir_ / "in.txt").c_str(), 50, 100, 16), 999);
  const Bytes file = testutil::ReadFile(Out());
  ASSERT_EQ(file.size(), 15054u);
  EXPECT_EQ(U32At(file, 2), 15054u);
  EXPECT_EQ(file.back(), 0xFF);
}

TEST_F(Text2BMPTest, NothingToDrawLeavesEveryPixelByteWhite) {
  // Padding bytes included: the whole pixel memory starts white and is written as it is.
  testutil::WriteFile(dir_ / "empty.txt", "");
  for (const auto& path : {dir_ / "empty.txt", dir_ / "missing.txt"}) {
    SCOPED_TRACE(path.filename().string());
    const Bitmap bitmap = RenderFile(path, 101, 7, 16);
    ASSERT_EQ(bitmap.Size(), 54u + 304 * 7);
    for (std::size_t i = 54; i < bitmap.Size(); ++i) ASSERT_EQ(bitmap.bytes[i], 0xFF) << i;
  }
}

TEST_F(Text2BMPTest, LineKFillsTheBandFromRowOnePlusKTimesFontHeight) {
  const int fontHeight = 16;
  // Line 2 is empty: its band stays white but it still moves line 3 down.
  const Bitmap bitmap = Render(kBlock + "\n" + kBlock + kBlock + "\n\n" + kBlock + "\n", 60, 90, fontHeight);
  ASSERT_GT(bitmap.height, 0);
  const bool drawn[] = {true, true, false, true};
  for (int k = 0; k < 4; ++k) {
    const int top = 1 + k * fontHeight;
    for (int y = top; y < top + fontHeight; ++y) {
      EXPECT_EQ(bitmap.Ink(1, y), drawn[k]) << "line " << k << " row " << y;
      EXPECT_FALSE(bitmap.Ink(0, y)) << "column 0, row " << y;
    }
  }
  EXPECT_FALSE(bitmap.RowHasInk(0));
  for (int y = 1 + 4 * fontHeight; y < bitmap.height; ++y) EXPECT_FALSE(bitmap.RowHasInk(y)) << y;
  EXPECT_FALSE(bitmap.ColumnHasInk(0));
}

TEST_F(Text2BMPTest, SeventyLinesDrawTheFirstSixty) {
  std::string sixty, seventy;
  for (int i = 0; i < 70; ++i) {
    const std::string line = kBlock + " line " + std::to_string(i) + "\n";
    if (i < 60) sixty += line;
    seventy += line;
  }
  const int fontHeight = 8;
  const Bitmap first = Render(sixty, 80, 600, fontHeight);
  const Bitmap all = Render(seventy, 80, 600, fontHeight);
  ASSERT_GT(all.height, 0);
  EXPECT_TRUE(all.Ink(1, 1 + 59 * fontHeight));  // line 59 is drawn
  for (int y = 1 + 60 * fontHeight; y < all.height; ++y) ASSERT_FALSE(all.RowHasInk(y)) << y;
  EXPECT_EQ(all.bytes, first.bytes);
}

TEST_F(Text2BMPTest, RenderingsThatMustAgree) {
  const struct {
    const char* what;
    std::string text, same, different;
  } cases[] = {
      {"a tab is one space", "a\tb\n", "a b\n", "ab\n"},
      {"final LF changes nothing", "one\ntwo\nthree\n", "one\ntwo\nthree", "one\ntwo\n"},
      {"CR LF reads as LF", "one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n", "one two three\n"},
      {"a lone CR breaks the line", "W\rW\n", "W\nW\n", "WW\n"},
      {"the text ends at a NUL byte", std::string("ab\0cd\n", 6), "ab\n", "abcd\n"},
      {"invalid UTF-8 reads as Windows-1252", "caf\xE9 \x80\n", "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\n"},
      {"Ctrl-Z ends the text",
       "before\x1A"
       "after\nsecond line\n",
       "before", "beforeafter\n"},
      // Never a mnemonic prefix: "&&" would draw one '&', "& C" no '&'.
      {"'&' is drawn as it stands", "a&&b\nFish & Chips\n", "a&&b\nFish & Chips", "a&b\nFish  Chips\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap text = Render(c.text, 200, 500, 8);
    EXPECT_TRUE(text.AnyInk());
    EXPECT_EQ(text.bytes, Render(c.same, 200, 500, 8).bytes);
    EXPECT_NE(text.bytes, Render(c.different, 200, 500, 8).bytes);
  }
}

TEST_F(Text2BMPTest, LongLineGoesOnOnTheNextAndCountsTwice) {
  std::string longLine;
  for (int i = 0; i < 1200; ++i) longLine += static_cast<char>('a' + i % 26);
  const std::string head = longLine.substr(0, 999), tail = longLine.substr(999);
  std::string lines;
  for (int i = 0; i < 59; ++i) lines += kBlock + std::to_string(i) + "\n";
  const int fontHeight = 8;

  const Bitmap text = Render(longLine + "\n" + lines, 200, 500, fontHeight);
  ASSERT_GT(text.height, 0);
  // Line 0 shows the first 999 characters, line 1 the other 201.
  EXPECT_EQ(text.Rows(0, 9), Render(head, 200, 500, fontHeight).Rows(0, 9));
  EXPECT_EQ(text.Rows(9, 17), Render("\n" + tail, 200, 500, fontHeight).Rows(9, 17));
  // Both count: after them come 58 lines, not 59.
  const Bitmap shifted = Render("a\nb\n" + lines, 200, 500, fontHeight);
  EXPECT_TRUE(shifted.Ink(1, 1 + 59 * fontHeight));
  EXPECT_EQ(text.Rows(17, 500), shifted.Rows(17, 500));
}

TEST_F(Text2BMPTest, ALongLineIsCutBetweenCharactersOfUtf8) {
  const auto times = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  const std::string e = "\xC3\xA9", a997 = std::string(997, 'a'), a998 = std::string(998, 'a');
  const struct {
    const char* what;
    std::string text;
    std::string lines;  // the same text as the lines it is drawn as
  } cases[] = {
      // 1,000 bytes: the 500th character would be split; it starts line 1.
      {"e acute 500 times", times(e, 500) + "\n", times(e, 499) + "\n" + e + "\n"},
      {"a three-byte character", a998 + "\xE2\x82\xAC!\n", a998 + "\n\xE2\x82\xAC!\n"},
      {"a four-byte character", a997 + "\xF0\x9F\x98\x80\n", a997 + "\n\xF0\x9F\x98\x80\n"},
      // Not UTF-8: Windows-1252 byte for byte, cut after 999 bytes as ever
      // (the page shows the first 30 characters of line 0).
      {"Windows-1252", "\xE9" + a997 + "\xC3\xA9\n", "\xE9" + std::string(40, 'a') + "\n\xA9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap cut = Render(c.text, 300, 60, 16);
    ASSERT_TRUE(cut.AnyInk());
    EXPECT_EQ(cut.bytes, Render(c.lines, 300, 60, 16).bytes);
  }
  // Read as Windows-1252, the split line would not be the same page.
  EXPECT_NE(Render(times(e, 500) + "\n", 300, 60, 16).bytes,
            Render(times(e, 499) + "\xC3\n\xA9" + e + "\n", 300, 60, 16).bytes);
}

TEST_F(Text2BMPTest, TextPastTheRightEdgeIsClippedNotWrapped) {
  std::string row;
  for (int i = 0; i < 40; ++i) row += kBlock;
  const Bitmap bitmap = Render(row + "\n", 50, 40, 16);
  ASSERT_GT(bitmap.height, 0);
  for (int y = 1; y < 17; ++y) EXPECT_TRUE(bitmap.Ink(49, y)) << y;  // up to the last column
  for (int y = 17; y < bitmap.height; ++y) EXPECT_FALSE(bitmap.RowHasInk(y)) << y;
}

TEST_F(Text2BMPTest, TextPastTheBottomIsClipped) {
  const std::string five = kBlock + "\n" + kBlock + "\n" + kBlock + "\n" + kBlock + "\n" + kBlock + "\n";
  const Bitmap bitmap = Render(five, 20, 20, 16);
  ASSERT_GT(bitmap.height, 0);
  for (int y = 17; y < 20; ++y) EXPECT_TRUE(bitmap.Ink(1, y)) << y;  // the top of line 1
  EXPECT_EQ(bitmap.bytes, Render(kBlock + "\n" + kBlock + "\n", 20, 20, 16).bytes);
}

TEST_F(Text2BMPTest, SizesWithoutABitmapWriteNoFile) {
  testutil::WriteFile(dir_ / "in.txt", "text\n");
  const struct {
    int width, height;
  } cases[] = {
      {0, 10},       {10, 0},       {-1, 10},           {10, -1},   {INT_MIN, 10}, {10, INT_MIN},
      {INT_MAX, 10}, {10, INT_MAX}, {INT_MAX, INT_MAX}, {16385, 1}, {1, 16385},  // past 16384 a side
      {16384, 5462},                                                             // 49152 * 5462 bytes is past 256 MiB
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text2BMP(Wide(Out()).c_str(), Wide(dir_ / "in.txt").c_str(), c.height, c.width, 16), 999);
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.width << "x" << c.height;
  }
  EXPECT_EQ(Render("text\n", 16384, 1, 16).Size(), 54u + 49152);  // the widest bitmap is made
}

TEST_F(Text2BMPTest, AnyFontHeightDrawsSafely) {
  for (const int fontHeight : {0, 1, -1, -16, 100000, -100000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(fontHeight);
    const Bitmap bitmap = Render("Hg\nHg\nHg\n", 64, 48, fontHeight);
    ASSERT_GT(bitmap.height, 0);
    EXPECT_FALSE(bitmap.ColumnHasInk(0));
  }
  // 0 asks for the default size: the lines all start on row 1, and show.
  EXPECT_TRUE(Render("Hg\nHg\n", 64, 48, 0).AnyInk());
}

}  // namespace
