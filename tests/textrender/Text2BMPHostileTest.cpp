// Text2BMP against hostile input, through its C ABI only. Whatever it gets,
// it returns 999 and writes either no file or a whole BMP of
// 54 + stride x height bytes.
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <inkplate.h>
#include "tests/SpecialFiles.h"
#include "tests/TestUtil.h"

using testutil::Bytes;
using testutil::TempDir;
using testutil::Wide;

namespace {

std::size_t BmpSize(int width, int height) {
  return 54 + (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4 * static_cast<std::size_t>(height);
}

bool AllWhite(const Bytes& bmp) {
  // 24-bit pixels and row padding alike: the whole pixel memory is filled
  // white before drawing.
  return bmp.size() > 54 && std::all_of(bmp.begin() + 54, bmp.end(), [](std::uint8_t b) { return b == 0xFF; });
}

class Text2BMPHostileTest : public ::testing::Test {
 protected:
  // Renders the text file at path; the file's bytes, empty when none was written.
  Bytes Render(const std::filesystem::path& text, int width = 64, int height = 48, int fontHeight = 12) {
    std::filesystem::remove(Out());
    EXPECT_EQ(Text2BMP(Wide(Out()).c_str(), Wide(text).c_str(), height, width, fontHeight), 999);
    return std::filesystem::exists(Out()) ? testutil::ReadFile(Out()) : Bytes{};
  }
  Bytes RenderText(const std::string& text, int width = 64, int height = 48, int fontHeight = 12) {
    testutil::WriteFile(dir_ / "in.txt", text);
    return Render(dir_ / "in.txt", width, height, fontHeight);
  }
  std::filesystem::path Out() const { return dir_ / "out.bmp"; }
  TempDir dir_;
};

TEST_F(Text2BMPHostileTest, NumbersAtTheirLimits) {
  // Height and width at 0, -1, 1, INT_MAX, INT_MIN make a 1 x 1 bitmap or
  // none; any font height draws into it safely.
  const int values[] = {0, -1, 1, INT_MAX, INT_MIN};
  testutil::WriteFile(dir_ / "in.txt", "Hg\n\xE2\x96\x88\n");
  for (const int width : values) {
    for (const int height : values) {
      for (const int fontHeight : values) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height << ", font height " << fontHeight);
        const Bytes bmp = Render(dir_ / "in.txt", width, height, fontHeight);
        if (width == 1 && height == 1) {
          EXPECT_EQ(bmp.size(), BmpSize(1, 1));
        } else {
          EXPECT_TRUE(bmp.empty());
        }
      }
    }
  }
}

TEST_F(Text2BMPHostileTest, TextThatIsNotPlainText) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) >> 3);
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("UTF-16 text\r\n")) utf16 += std::string{c, '\0'};
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"binary bytes", binary},
      {"UTF-16 with a byte-order mark", utf16},
      {"Windows-1252", "caf\xE9 \x80 \x9F\xFF\n"},
      {"broken UTF-8", "\xC3\n\xE2\x82\n\xF4\x90\x80\x80\n\xED\xA0\x80\n\xC0\xAF\n"},
      {"control characters", "\x01\x02\x1B[31m\x7F\b\f\v\n"},
      {"a line of 100,000 tabs", std::string(100000, '\t') + "\n"},
      {"CRs alone", std::string(500, '\r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderText(c.text).size(), BmpSize(64, 48));
  }
  EXPECT_TRUE(AllWhite(RenderText(std::string(100000, '\t') + "\n")));  // tabs are spaces
}

// The pixels of the top-left width x height corner of a BMP of the given
// width, top row first, without row padding.
Bytes Corner(const Bytes& bmp, int bmpWidth, int bmpHeight, int width, int height) {
  const std::size_t stride = (static_cast<std::size_t>(bmpWidth) * 3 + 3) / 4 * 4;
  Bytes out;
  for (int row = bmpHeight - 1; row >= bmpHeight - height; --row) {
    const auto at = bmp.begin() + 54 + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(row));
    out.insert(out.end(), at, at + width * 3);
  }
  return out;
}

TEST_F(Text2BMPHostileTest, HugeGlyphsOnASmallPageAreCutWhereTheyShow) {
  // At the largest font heights one glyph takes megabytes, most of it off
  // the page: only what shows is made, so a small page of many of them
  // comes back at once, and draws what the same corner of a larger page
  // does. Plain text and shaped text (Arabic, a combining mark), lines that
  // go down and up.
  const std::string texts[] = {"Wg@\n", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 e\xCC\x81\n"};
  for (const std::string& text : texts) {
    for (const int fontHeight : {2000, 4096, -3000}) {
      SCOPED_TRACE(::testing::Message() << text << " at " << fontHeight);
      const Bytes large = RenderText(text, 2600, 1500, fontHeight);
      ASSERT_EQ(large.size(), BmpSize(2600, 1500));
      ASSERT_FALSE(AllWhite(large));
      for (const auto& [width, height] : {std::pair{1200, 900}, {2600, 700}, {37, 1500}}) {
        const Bytes small = RenderText(text, width, height, fontHeight);
        ASSERT_EQ(small.size(), BmpSize(width, height));
        EXPECT_EQ(Corner(small, width, height, width, height), Corner(large, 2600, 1500, width, height))
            << width << " x " << height;
      }
    }
  }
  // 333 distinct characters at the largest height on a tiny page, in a
  // line that is shaped (it has a combining mark): made whole, each glyph
  // would take minutes in all (past the test's time-out under the
  // sanitizers and valgrind).
  std::string line = "e\xCC\x81";
  for (char32_t c = 0x4E00; c < 0x4E00 + 333; ++c) {
    line += static_cast<char>(0xE0 | c >> 12);
    line += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    line += static_cast<char>(0x80 | (c & 0x3F));
  }
  EXPECT_EQ(RenderText(line + "\n" + line + "\n", 10, 10, 4096).size(), BmpSize(10, 10));
}

TEST_F(Text2BMPHostileTest, HugeTextDrawsItsFirstSixtyLines) {
  // 50 MB of numbered lines draws exactly as its first 60 lines alone.
  std::string head;
  for (int i = 0; i < 60; ++i) head += "line " + std::to_string(i) + "\n";
  std::string tail;
  while (tail.size() < 50u << 20) tail += "more text that is never drawn\n";
  testutil::WriteFile(dir_ / "huge.txt", head + tail);
  const Bytes huge = Render(dir_ / "huge.txt", 200, 800, 12);
  ASSERT_EQ(huge.size(), BmpSize(200, 800));
  EXPECT_EQ(huge, RenderText(head, 200, 800, 12));

  // 50 MB of NUL bytes: lines of 999 characters that end at once.
  {
    const int fd = ::open((dir_ / "zeros.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50 << 20), 0);
    ::close(fd);
  }
  EXPECT_TRUE(AllWhite(Render(dir_ / "zeros.txt")));
}

TEST_F(Text2BMPHostileTest, ReadsNoFurtherThanItDraws) {
  // A FIFO that holds 60 lines and stays open for writing: the call must come
  // back without waiting for a 61st. Should it wait, a watchdog closes the
  // FIFO after a while, and the test fails rather than hangs.
  ASSERT_TRUE(special::MakeFifo(dir_ / "fifo"));
  const int fd = ::open((dir_ / "fifo").c_str(), O_RDWR);  // a writer that needs no reader yet
  ASSERT_GE(fd, 0);
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::atomic<bool> gaveUp{false};
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!returned.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) gaveUp = true;
    ::close(fd);
  });
  const Bytes bmp = Render(dir_ / "fifo", 64, 48, 12);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  EXPECT_FALSE(gaveUp) << "Text2BMP read past its 60 lines";
  EXPECT_EQ(bmp.size(), BmpSize(64, 48));
  EXPECT_EQ(bmp, RenderText(lines));
}

}  // namespace
