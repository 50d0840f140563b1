#include "swf/SwfRect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Encoded;
using testutil::ToHex;

namespace {

// The record is Nbits (5 bits) | Xmin | Xmax | Ymin | Ymax, each coordinate
// Nbits wide in twips; Set takes left, top, right, bottom in pixels.
TEST(SwfRect, WorkedExamples) {
  const struct {
    float xmin, ymin, xmax, ymax;
    const char* expected;
  } cases[] = {
      // 0, 4000, 0, 4000 twips: Nbits 13.
      {0, 0, 200, 200, "01101|0000000000000|0111110100000|0000000000000|0111110100000"},
      // 0, 4800, 0, 6400: Nbits 14.
      {0, 0, 240, 320, "01110|00000000000000|01001011000000|00000000000000|01100100000000"},
      // 0, 11000, 0, 8000: Nbits 15.
      {0, 0, 550, 400, "01111|000000000000000|010101011111000|000000000000000|001111101000000"},
      // -200, 200, -200, 200: Nbits 9.
      {-10, -10, 10, 10, "01001|100111000|011001000|100111000|011001000"},
      // 4096 twips keeps its sign bit: Nbits 14.
      {0, 0, 204.8f, 10, "01110|00000000000000|01000000000000|00000000000000|00000011001000"},
      {0, 0, 0, 0, "00001|0|0|0|0"},
      // Twips truncate toward zero: 0.04 px is 0, -0.07 px is -1 (Nbits 1).
      {-0.07f, 0.04f, 0.04f, -0.07f, "00001|1|0|0|1"},
      // Frames beyond 1638 pixels keep their size: 38400 x 21600 twips, Nbits 17.
      {0, 0, 1920, 1080, "10001|00000000000000000|01001011000000000|00000000000000000|00101010001100000"},
  };
  for (const auto& c : cases) {
    SwfRect rect;
    rect.Set(c.xmin, c.ymin, c.xmax, c.ymax);
    EXPECT_EQ(Encoded(rect), ToHex(Bits(c.expected))) << c.xmax << " x " << c.ymax;
  }
}

TEST(SwfRect, DefaultsAndLengthBeforeEncode) {
  SwfRect rect;
  EXPECT_EQ(rect.GetEncodedLength(), 0u);
  EXPECT_EQ(Encoded(rect), ToHex(Bits("01000|00000000|01100100|00000000|01100100")));  // 0, 100, 0, 100
  EXPECT_EQ(rect.GetEncodedLength(), 5u);
}

TEST(SwfRect, SetBySizeConvertsTheSums) {
  SwfRect rect;
  rect.SetBySize(10, 20, 30, 40);
  float out[4];
  rect.Get(out);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 40);
  EXPECT_EQ(out[3], 60);
  // Twips 200, 800, 400, 1200: Nbits 12.
  EXPECT_EQ(Encoded(rect), ToHex(Bits("01100|000011001000|001100100000|000110010000|010010110000")));

  SwfRect tiny;
  tiny.SetBySize(0.03f, 0, 0.03f, 0);  // 0 and 1.2 twips -> Xmin 0, Xmax 1
  EXPECT_EQ(Encoded(tiny), ToHex(Bits("00010|00|01|00|00")));
}

TEST(SwfRect, EncodeAgainReflectsNewValues) {
  SwfRect rect;
  rect.Set(0, 0, 200, 200);
  const std::string first = Encoded(rect);
  EXPECT_EQ(Encoded(rect), first);
  rect.Set(0, 0, 240, 320);
  EXPECT_EQ(rect.GetEncodedLength(), 8u);  // still the last encoding
  EXPECT_EQ(Encoded(rect), ToHex(Bits("01110|00000000000000|01001011000000|00000000000000|01100100000000")));
}

TEST(SwfRect, OutOfRangeSaturatesToTheWidestField) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SwfRect rect;
  rect.Set(nan, -inf, inf, 1e30f);  // 0, -2^30, 2^30 - 1, 2^30 - 1 twips
  // Nbits 31; 5 + 4 * 31 bits fill 17 bytes.
  EXPECT_EQ(Encoded(rect), ToHex(Bits("11111"
                                      "|0000000000000000000000000000000"
                                      "|0111111111111111111111111111111"
                                      "|1000000000000000000000000000000"
                                      "|0111111111111111111111111111111")));
  EXPECT_EQ(rect.GetEncodedLength(), 17u);
}

}  // namespace
