// The JPEGtoSWF export, through its C ABI only.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "reelwright.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;
using testutil::Wide;

namespace {

// Header RECT for 240 x 320: twips 0, 4800, 0, 6400 with Nbits 14.
constexpr const char* kRect240x320 = "70 00 09 60 00 00 C8 00";

class JPEGtoSWFTest : public ::testing::Test {
 protected:
  int Run(const std::string& imageList, int width = 240, int height = 320, int rate = 12,
          int framesPerImage = 1, const testutil::PathChar* angles = testutil::WideText(u"").c_str()) {
    testutil::WriteFile(dir_ / "list.txt", imageList);
    return JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "list.txt").c_str(), angles,
                     width, height, rate, framesPerImage);
  }
  Bytes Output() const { return testutil::ReadFile(dir_ / "out.swf"); }
  bool HasOutput() const { return std::filesystem::exists(dir_ / "out.swf"); }
  TempDir dir_;
};

TEST_F(JPEGtoSWFTest, EmptyListGivesBackgroundOnly) {
  EXPECT_EQ(Run(""), 999);
  // 19 + R bytes: header with frame count 0, black background, End.
  EXPECT_EQ(ToHex(Output()), ToHex(Hex(std::string("46 57 53 03 1B 00 00 00 ") + kRect240x320 +
                                       " 00 0C 00 00 | 43 02 00 00 00 | 00 00")));
}

TEST_F(JPEGtoSWFTest, FrameRateKeepsItsLowByte) {
  Run("", 240, 320, 300);
  const Bytes file = Output();
  ASSERT_GE(file.size(), 18u);
  EXPECT_EQ(file[16], 0);
  EXPECT_EQ(file[17], 44);
}

TEST_F(JPEGtoSWFTest, UnopenableOutputWritesNothing) {
  testutil::WriteFile(dir_ / "list.txt", "");
  EXPECT_EQ(JPEGtoSWF(Wide(dir_ / "no" / "out.swf").c_str(), Wide(dir_ / "list.txt").c_str(), testutil::WideText(u"").c_str(),
                      240, 320, 12, 1),
            999);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
  // A path the platform cannot even name (an unpaired surrogate) fails the same way.
  const testutil::PathString bad = Wide(dir_.Path()) + testutil::WideText(u"/") + testutil::PathChar(0xD800);
  EXPECT_EQ(JPEGtoSWF(bad.c_str(), Wide(dir_ / "list.txt").c_str(), testutil::WideText(u"").c_str(), 240, 320, 12, 1), 999);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path() / "list.txt"));
}

TEST_F(JPEGtoSWFTest, UnopenableListsReadAsEmpty) {
  EXPECT_EQ(JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "missing.txt").c_str(),
                      Wide(dir_ / "missing-angles.txt").c_str(), 240, 320, 12, 1),
            999);
  EXPECT_EQ(Output().size(), 27u);
}

TEST_F(JPEGtoSWFTest, NullPathsAreRefused) {
  EXPECT_EQ(JPEGtoSWF(nullptr, testutil::WideText(u"x").c_str(), testutil::WideText(u"").c_str(), 1, 1, 1, 1), 999);
  EXPECT_EQ(JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), nullptr, testutil::WideText(u"").c_str(), 1, 1, 1, 1), 999);
  EXPECT_EQ(JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), testutil::WideText(u"x").c_str(), nullptr, 1, 1, 1, 1), 999);
  EXPECT_FALSE(HasOutput());
}

TEST_F(JPEGtoSWFTest, StageTheFrameCannotHoldWritesNoFile) {
  EXPECT_EQ(Run("", 53687092, 10), 999);  // 2^30 twips and more
  EXPECT_FALSE(HasOutput());
  EXPECT_EQ(Run("", 10, -53687100), 999);  // below -2^30 twips
  EXPECT_FALSE(HasOutput());
  Run("", 53687088, -53687088);  // +-1073741760 twips still fit the 31-bit field
  const Bytes file = Output();
  ASSERT_GE(file.size(), 9u);
  EXPECT_EQ(file[8] >> 3, 31);
}

TEST_F(JPEGtoSWFTest, LargeStageKeepsItsSize) {
  Run("", 1920, 1080);
  EXPECT_EQ(ToHex(Output().data() + 8, 10), "88 00 01 2C 00 00 00 2A 30 00");
}

TEST_F(JPEGtoSWFTest, ReplacesALongerFileWhole) {
  testutil::WriteFile(dir_ / "out.swf", std::string(100000, 'x'));
  Run("");
  EXPECT_EQ(Output().size(), 27u);
  EXPECT_EQ(Output()[0], 'F');
}

TEST_F(JPEGtoSWFTest, CallsAreIndependent) {
  Run("", 240, 320, 12);
  const Bytes first = Output();
  Run("", 320, 240, 30);
  Run("", 240, 320, 12);
  EXPECT_EQ(Output(), first);
}

}  // namespace
