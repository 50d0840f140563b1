#include "swf/SwfMatrix.h"

#include <gtest/gtest.h>
#include <limits>

#include "TestUtil.h"

using testutil::Hex;
using testutil::ToHex;

namespace {

std::string Encoded(SwfMatrix& matrix) {
  const std::uint8_t* bytes = matrix.Encode();
  return ToHex(bytes, matrix.GetEncodedLength());
}

TEST(SwfMatrix, WorkedExamples) {
  const struct {
    float values[6];
    const char* expected;
  } cases[] = {
      {{0, 0, 0, 0, 10.5f, 20}, "14 69 32 00"},
      {{0, 0, 0, 0, -10, 5}, "13 38 32 00"},
      {{0, 0, 0, 0, 0.01f, 0}, "02 00"},
      {{0.5f, 0.5f, 0.25f, -0.25f, 0, 0}, "C5 00 00 80 00 C4 80 01 C0 00 00"},
      {{0.8660254f, 0.8660254f, 0.5f, -0.5f, 0, 0}, "C5 BB 66 DD B3 C5 00 01 80 00 00"},
      {{1.0f, 1.0f, 0, 0, 0, 0}, "C9 00 00 40 00 00"},
      {{-1.0f, -1.0f, 0, 0, 0, 0}, "C6 00 01 00 00 00"},
      {{20.0f, 20.0f, 0, 0, 0, 0}, "D9 40 00 05 00 00 00"},
      {{2.0f, 0.5f, 0, 0, 100, 100}, "CD 00 00 08 00 03 1F 41 F4 00"},
      // Scale (0, 2) is present with ScaleX 0; -0.0 counts as 0.0.
      {{0, 2.0f, 0, 0, 0, 0}, "CC 00 00 20 00 00 00"},
      {{-0.0f, -0.0f, 0, 0, 0, 0}, "00"},
      // Beyond the 31-bit fields the terms saturate; NaN counts as 0.
      {{1e10f, -1e10f, 0, 0, 0, 0}, "FD FF FF FF FC 00 00 00 00 00"},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0}, "C4 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SwfMatrix matrix;
    const float* v = c.values;
    matrix.Set(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(Encoded(matrix), ToHex(Hex(c.expected))) << v[0] << " " << v[1] << " " << v[4];
  }
}

TEST(SwfMatrix, NewMatrixIsIdentity) {
  SwfMatrix matrix;
  EXPECT_EQ(matrix.GetEncodedLength(), 0u);
  EXPECT_EQ(Encoded(matrix), "00");
  EXPECT_EQ(matrix.GetEncodedLength(), 1u);
  EXPECT_EQ(Encoded(matrix), "00");
}

TEST(SwfMatrix, APartIsNeverCleared) {
  SwfMatrix matrix;
  matrix.Set(0, 0, 0, 0, 10, 10);
  matrix.Set(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Encoded(matrix), "12 C8 64 00");  // still (200, 200) twips
  float values[6];
  matrix.Get(values);
  for (const float v : values) EXPECT_EQ(v, 0.0f);

  matrix.Set(2, 2, 0, 0, 0, 0);
  matrix.Set(0, 0, 0.5f, -0.5f, 0, 0);  // scale and translation stay
  EXPECT_EQ(Encoded(matrix), ToHex(Hex("CD 00 00 20 00 0C 50 00 18 00 04 B2 19 00")))
      << "scale 2.0 (19 bits), rotate +-0.5 (17 bits), translate (200, 200) (9 bits)";
}

}  // namespace
