// The JPEGtoSWF export, through its C ABI only.
#include <gtest/gtest.h>

#include <reelwright.h>
#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;
using testutil::Wide;

namespace {

// Header RECT for 240 x 320: Nbits 14 | Xmin 0 | Xmax 4800 | Ymin 0 | Ymax 6400 twips.
constexpr const char* kRect240x320 = "01110|00000000000000|01001011000000|00000000000000|01100100000000";

class JPEGtoSWFTest : public ::testing::Test {
 protected:
  // The temporary made for the default angles path lives until the whole call to Run ends, so the
  // pointer stays valid throughout the export.
  int Run(const std::string& imageList, int width = 240, int height = 320, int rate = 12, int framesPerImage = 1,
          const testutil::PathChar* angles = testutil::WideText(u"").c_str()) {
    testutil::WriteFile(dir_ / "list.txt", imageList);
    return JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "list.txt").c_str(), angles, width, height, rate,
                     framesPerImage);
  }
  Bytes Output() const { return testutil::ReadFile(dir_ / "out.swf"); }
  bool HasOutput() const { return std::filesystem::exists(dir_ / "out.swf"); }
  TempDir dir_;
};

// An empty list still writes a file. The RECT takes 5 + 4 x 14 = 61 bits, padded to 8 bytes, so
// the length field is 19 + 8 = 27 (1B).
TEST_F(JPEGtoSWFTest, EmptyListGivesBackgroundOnly) {
  EXPECT_EQ(Run(""), 999);
  // 19 + R bytes: header with frame count 0, black background, End.
  EXPECT_EQ(ToHex(Output()), ToHex(testutil::Concat({Hex("46 57 53 03 1B 00 00 00"), Bits(kRect240x320),
                                                     Hex("00 0C 00 00 | 43 02 00 00 00 | 00 00")})));
}

// The 8-byte RECT ends at byte 15, so the rate sits in bytes 16 and 17. 300 is 0x12C: its low byte
// 0x2C, or 44, is kept in the high byte of the field.
TEST_F(JPEGtoSWFTest, FrameRateKeepsItsLowByte) {
  Run("", 240, 320, 300);
  const Bytes file = Output();
  ASSERT_GE(file.size(), 18u);
  EXPECT_EQ(file[16], 0);
  EXPECT_EQ(file[17], 44);
}

TEST_F(JPEGtoSWFTest, LargeStageKeepsItsSize) {
  Run("", 1920, 1080);
  // 38400 x 21600 twips in 17 bits.
  EXPECT_EQ(ToHex(Output().data() + 8, 10),
            ToHex(Bits("10001|00000000000000000|01001011000000000|00000000000000000|00101010001100000")));
}

// The old content must be truncated, not overwritten in place, or the size would stay 100000
// instead of 27.
TEST_F(JPEGtoSWFTest, ReplacesALongerFileWhole) {
  testutil::WriteFile(dir_ / "out.swf", std::string(100000, 'x'));
  Run("");
  EXPECT_EQ(Output().size(), 27u);
  EXPECT_EQ(Output()[0], 'F');
}

// The middle call changes stage and rate. If the export kept either between calls, the third file
// would differ from the first.
TEST_F(JPEGtoSWFTest, CallsAreIndependent) {
  Run("", 240, 320, 12);
  const Bytes first = Output();
  Run("", 320, 240, 30);
  Run("", 240, 320, 12);
  EXPECT_EQ(Output(), first);
}

}  // namespace
