#include "ListFile.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "TestUtil.h"

using testutil::TempDir;

namespace {

using L = std::vector<std::string>;

L Read(std::string_view content) {
  TempDir dir;
  testutil::WriteFile(dir / "list.txt", content);
  return slideshow::ReadListFile(testutil::Wide(dir / "list.txt").c_str());
}

TEST(ReadListFile, OneEntryPerLine) {
  EXPECT_EQ(Read("a.jpg\nb.jpg\nc.jpg\n"), (L{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(Read("a.jpg\r\nb.jpg\r\n"), (L{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Read("a.jpg"), (L{"a.jpg"}));                  // no final line break
  EXPECT_EQ(Read("a.jpg\nb.jpg"), (L{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Read(""), L{});
  EXPECT_EQ(Read("\n"), (L{""}));                          // an empty path is an entry
  const std::string longPath(5000, 'p');
  EXPECT_EQ(Read(longPath + "\n" + longPath), (L{longPath, longPath}));
}

TEST(ReadListFile, ManyLinesHaveNoLimit) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + "\n";
  const L lines = Read(text);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[999], "999");
}

TEST(ReadListFile, UnopenableFileIsEmpty) {
  TempDir dir;
  EXPECT_EQ(slideshow::ReadListFile(testutil::Wide(dir / "missing.txt").c_str()), L{});
  EXPECT_EQ(slideshow::ReadListFile(testutil::Wide(dir.Path()).c_str()), L{});
}

TEST(ParseAngle, ReadsLikeStrtodInTheCLocale) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* text;
    float angle;
  } cases[] = {
      {"30", 30.0f},      {"30.5", 30.5f},  {"  -90.2xyz", -90.2f}, {"\t+45", 45.0f},
      {"", 0.0f},         {"abc", 0.0f},    {"1e2", 100.0f},        {"0x10", 16.0f},
      {"30,5", 30.0f},    {"1e400", inf},   {"-1e400", -inf},       {"inf", inf},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"3.4028235e38", std::numeric_limits<float>::max()},  // rounds down to FLT_MAX
      {"3.4028236e38", inf},                                // past half an ulp above it
      {"1e39", inf},
  };
  for (const auto& c : cases) EXPECT_EQ(slideshow::ParseAngle(c.text), c.angle) << c.text;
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
