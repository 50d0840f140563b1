#include "swf/SwfRect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "TestUtil.h"

using testutil::Hex;
using testutil::ToHex;

namespace {

std::string Encoded(SwfRect& rect) {
  const std::uint8_t* bytes = rect.Encode();
  return ToHex(bytes, rect.GetEncodedLength());
}

TEST(SwfRect, WorkedExamples) {
  const struct {
    float xmin, ymin, xmax, ymax;
    const char* expected;
  } cases[] = {
      {0, 0, 200, 200, "68 00 1F 40 00 07 D0 00"},
      {0, 0, 240, 320, "70 00 09 60 00 00 C8 00"},
      {0, 0, 550, 400, "78 00 05 5F 00 00 0F A0 00"},
      {-10, -10, 10, 10, "4C E1 91 38 64 00"},
      {0, 0, 204.8f, 10, "70 00 08 00 00 00 06 40"},
      {0, 0, 0, 0, "08 00"},
      // Twips truncate toward zero: 0.04 px is 0, -0.07 px is -1 (Nbits 1).
      {-0.07f, 0.04f, 0.04f, -0.07f, "0C 80"},
      // Frames beyond 1638 pixels keep their size: 38400 x 21600 twips, Nbits 17.
      {0, 0, 1920, 1080, "88 00 01 2C 00 00 00 2A 30 00"},
  };
  for (const auto& c : cases) {
    SwfRect rect;
    rect.Set(c.xmin, c.ymin, c.xmax, c.ymax);
    EXPECT_EQ(Encoded(rect), ToHex(Hex(c.expected))) << c.xmax << " x " << c.ymax;
  }
}

TEST(SwfRect, DefaultsAndLengthBeforeEncode) {
  SwfRect rect;
  EXPECT_EQ(rect.GetEncodedLength(), 0u);
  EXPECT_EQ(Encoded(rect), "40 03 20 03 20");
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
  EXPECT_EQ(Encoded(rect), "60 64 19 00 C8 25 80");

  SwfRect tiny;
  tiny.SetBySize(0.03f, 0, 0.03f, 0);  // 0 and 1.2 twips -> Xmin 0, Xmax 1
  EXPECT_EQ(Encoded(tiny), "10 80");
}

TEST(SwfRect, EncodeAgainReflectsNewValues) {
  SwfRect rect;
  rect.Set(0, 0, 200, 200);
  const std::string first = Encoded(rect);
  EXPECT_EQ(Encoded(rect), first);
  rect.Set(0, 0, 240, 320);
  EXPECT_EQ(rect.GetEncodedLength(), 8u);  // still the last encoding
  EXPECT_EQ(Encoded(rect), "70 00 09 60 00 00 C8 00");
}

TEST(SwfRect, OutOfRangeSaturatesToTheWidestField) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SwfRect rect;
  rect.Set(nan, -inf, inf, 1e30f);  // 0, -2^30, 2^30 - 1, 2^30 - 1 twips
  const std::uint8_t* bytes = rect.Encode();
  // Nbits 31 in the top five bits; 5 + 4 * 31 bits fill 17 bytes.
  ASSERT_EQ(rect.GetEncodedLength(), 17u);
  EXPECT_EQ(bytes[0] >> 3, 31);
}

}  // namespace
