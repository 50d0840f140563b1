#include "swf/SwfMatrix.h"

#include <gtest/gtest.h>
#include <limits>

#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Encoded;
using testutil::ToHex;

namespace {

// The record is HasScale | [NScaleBits (5) | ScaleX | ScaleY] | HasRotate |
// [NRotateBits (5) | RotateSkew0 | RotateSkew1] | NTranslateBits (5) |
// TranslateX | TranslateY; scale and rotate terms in 16.16 fixed point, at
// least 17 bits wide, translation in twips.
TEST(SwfMatrix, WorkedExamples) {
  const struct {
    float values[6];
    const char* expected;
  } cases[] = {
      {{0, 0, 0, 0, 10.5f, 20}, "0|0|01010|0011010010|0110010000"},  // 210, 400 twips
      {{0, 0, 0, 0, -10, 5}, "0|0|01001|100111000|001100100"},       // -200, 100
      {{0, 0, 0, 0, 0.01f, 0}, "0|0|00001|0|0"},                     // 0.2 twips: 0, 0
      // 32768, 32768; 16384, -16384.
      {{0.5f, 0.5f, 0.25f, -0.25f, 0, 0},
       "1|10001|01000000000000000|01000000000000000|1|10001|00100000000000000|11100000000000000|00000"},
      // 30 degrees: 56755, 56755; 32768, -32768.
      {{0.8660254f, 0.8660254f, 0.5f, -0.5f, 0, 0},
       "1|10001|01101110110110011|01101110110110011|1|10001|01000000000000000|11000000000000000|00000"},
      // The rotate part alone: 32768, -32768.
      {{0, 0, 0.5f, -0.5f, 0, 0}, "0|1|10001|01000000000000000|11000000000000000|00000"},
      // 65536 needs 18 bits; -65536 fits 17.
      {{1.0f, 1.0f, 0, 0, 0, 0}, "1|10010|010000000000000000|010000000000000000|0|00000"},
      {{-1.0f, -1.0f, 0, 0, 0, 0}, "1|10001|10000000000000000|10000000000000000|0|00000"},
      {{20.0f, 20.0f, 0, 0, 0, 0}, "1|10110|0101000000000000000000|0101000000000000000000|0|00000"},
      // 131072, 32768 in 19 bits; 2000, 2000 twips in 12.
      {{2.0f, 0.5f, 0, 0, 100, 100},
       "1|10011|0100000000000000000|0001000000000000000|0|01100|011111010000|011111010000"},
      // Scale (0, 2) is present with ScaleX 0; -0.0 counts as 0.0.
      {{0, 2.0f, 0, 0, 0, 0}, "1|10011|0000000000000000000|0100000000000000000|0|00000"},
      {{-0.0f, -0.0f, 0, 0, 0, 0}, "0|0|00000"},
      // Beyond the 31-bit fields the terms saturate; NaN counts as 0.
      {{1e10f, -1e10f, 0, 0, 0, 0}, "1|11111|0111111111111111111111111111111|1000000000000000000000000000000|0|00000"},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0}, "1|10001|00000000000000000|00000000000000000|0|00000"},
  };
  for (const auto& c : cases) {
    SwfMatrix matrix;
    const float* v = c.values;
    matrix.Set(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(Encoded(matrix), ToHex(Bits(c.expected))) << v[0] << " " << v[1] << " " << v[2] << " " << v[4];
  }
}

TEST(SwfMatrix, NewMatrixIsIdentity) {
  SwfMatrix matrix;
  EXPECT_EQ(matrix.GetEncodedLength(), 0u);
  EXPECT_EQ(Encoded(matrix), ToHex(Bits("0|0|00000")));
  EXPECT_EQ(matrix.GetEncodedLength(), 1u);
  EXPECT_EQ(Encoded(matrix), ToHex(Bits("0|0|00000")));
}

TEST(SwfMatrix, APartIsNeverCleared) {
  SwfMatrix matrix;
  matrix.Set(0, 0, 0, 0, 10, 10);
  matrix.Set(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Encoded(matrix), ToHex(Bits("0|0|01001|011001000|011001000")));  // still (200, 200) twips
  float values[6];
  matrix.Get(values);
  for (const float v : values) EXPECT_EQ(v, 0.0f);

  matrix.Set(2, 2, 0, 0, 0, 0);
  matrix.Set(0, 0, 0.5f, -0.5f, 0, 0);  // scale and translation stay
  // Scale 2.0 (19 bits), rotate +-0.5 (17 bits), translate (200, 200) (9 bits).
  EXPECT_EQ(Encoded(matrix), ToHex(Bits("1|10011|0100000000000000000|0100000000000000000"
                                        "|1|10001|01000000000000000|11000000000000000|01001|011001000|011001000")));
}

}  // namespace
