#include "slideshow/ListFile.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

#include "tests/TestUtil.h"

using testutil::TempDir;

namespace {

using L = std::vector<std::string>;

L Read(std::string_view content, std::size_t maxLines = SIZE_MAX) {
  TempDir dir;
  testutil::WriteFile(dir / "list.txt", content);
  return slideshow::ReadListFile(testutil::Utf16(dir / "list.txt").c_str(), maxLines);
}

TEST(ReadListFile, OneEntryPerLine) {
  EXPECT_EQ(Read("a.jpg\nb.jpg\nc.jpg\n"), (L{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(Read("a.jpg\r\nb.jpg\r\n"), (L{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Read("a.jpg"), (L{"a.jpg"}));  // no final line break
  EXPECT_EQ(Read("a.jpg\nb.jpg"), (L{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Read(""), L{});
  EXPECT_EQ(Read("\n"), (L{""}));  // an empty path is an entry
}

TEST(ReadListFile, LinesAreKeptUpTo4096Bytes) {
  const std::string path(4096, 'p');
  EXPECT_EQ(Read(path + "\n" + path), (L{path, path}));
  EXPECT_EQ(Read(path + "\r\nnext\n"), (L{path, "next"}));
  // Longer lines are cut and go on at the next line break.
  EXPECT_EQ(Read(path + "q\nnext\n"), (L{path, "next"}));
  EXPECT_EQ(Read(path + "\rq\r\nnext"), (L{path, "next"}));
  EXPECT_EQ(Read(std::string(1 << 20, 'x') + "\nnext"), (L{std::string(4096, 'x'), "next"}));
  EXPECT_EQ(Read(std::string(10000, 'x')), (L{std::string(4096, 'x')}));
}

TEST(ReadListFile, ByteOrderMarksGiveTheSameEntries) {
  const L expected{"a.jpg", "caf\xC3\xA9.jpg", "30"};
  EXPECT_EQ(Read("\xEF\xBB\xBF"
                 "a.jpg\r\ncaf\xC3\xA9.jpg\n30"),
            expected);
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (const char c : std::string("a.jpg\r\ncaf\xE9.jpg\n30")) {
    le += {c, '\0'};
    be += {'\0', c};
  }
  EXPECT_EQ(Read(le), expected);
  EXPECT_EQ(Read(be), expected);
  // Two UTF-16 units of a long line take three bytes each in UTF-8: the
  // entry is kept to 4096 bytes all the same.
  std::string wide = "\xFF\xFE";
  for (int i = 0; i < 3000; ++i) wide += "\x2D\x4E";  // U+4E2D
  const L cut = Read(wide + std::string("\n\0x\0", 4));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].size(), 4096u);
  EXPECT_EQ(cut[1], "x");
}

TEST(ReadListFile, ReadsAsManyLinesAsAsked) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + "\n";
  const L lines = Read(text);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[999], "999");
  EXPECT_EQ(Read(text, 3), (L{"0", "1", "2"}));
  EXPECT_EQ(Read(text, 0), L{});
}

TEST(ReadListFile, WhatIsNotAFileOrAPipeIsEmpty) {
  TempDir dir;
  const auto read = [](const std::filesystem::path& path) {
    return slideshow::ReadListFile(testutil::Utf16(path).c_str(), SIZE_MAX);
  };
  EXPECT_EQ(read(dir / "missing.txt"), L{});
  EXPECT_EQ(read(dir.Path()), L{});
  EXPECT_EQ(read("/dev/zero"), L{});  // a device that never ends
  // A FIFO without a writer reads as empty rather than waiting for one.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(read(dir / "fifo"), L{});
}

TEST(ParseAngle, ReadsLikeStrtodInTheCLocale) {
  // Each row: the line, the angle, and the bytes the number took (what
  // follows is not read; the hosts warn of it).
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* text;
    float angle;
    std::size_t used;
  } cases[] = {
      {"30", 30.0f, 2},          {"30.5", 30.5f, 4},
      {"  -90.2xyz", -90.2f, 7}, {"\t+45", 45.0f, 4},
      {"45 deg", 45.0f, 2},      {"", 0.0f, 0},
      {"abc", 0.0f, 0},          {"  ", 0.0f, 0},
      {"1e2", 100.0f, 3},        {"1e", 1.0f, 1},
      {"0x10", 16.0f, 4},        {"30,5", 30.0f, 2},
      {"1e400", inf, 5},         {"-1e400", -inf, 6},
      {"inf", inf, 3},           {"3.4028235e38", std::numeric_limits<float>::max(), 12},  // rounds down to FLT_MAX
      {"3.4028236e38", inf, 12},                                                           // past half an ulp above it
      {"1e39", inf, 4},
  };
  for (const auto& c : cases) {
    std::size_t used = 99;
    EXPECT_EQ(slideshow::ParseAngle(c.text, &used), c.angle) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  EXPECT_TRUE(std::isnan(slideshow::ParseAngle("nan")));
}

TEST(ParseAngle, IgnoresTheHostLocale) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) german = std::setlocale(LC_NUMERIC, "de_DE");
  EXPECT_EQ(slideshow::ParseAngle("30.5"), 30.5f);
  std::setlocale(LC_NUMERIC, "C");
  if (german == nullptr) GTEST_SKIP() << "no decimal-comma locale installed";
}

}  // namespace
