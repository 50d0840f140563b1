#include "swf/SwfCxform.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "TestUtil.h"

using testutil::Hex;
using testutil::ToHex;

namespace {

std::string Encoded(SwfCxform& cxform) {
  const std::uint8_t* bytes = cxform.Encode();
  return ToHex(bytes, cxform.GetEncodedLength());
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Blocks are multiply R, G, B, A then add R, G, B, A. Each record is
// 11 | Nbits (4 bits) | eight terms of Nbits bits | zero fill.
TEST(SwfCxform, EncodesTheTerms) {
  const struct {
    SwfCxformTerms terms;
    const char* expected;
  } cases[] = {
      // 256 x 4, 0 x 4: Nbits 10.
      {{{1, 1, 1, 1}, {0, 0, 0, 0}}, "E9 00 40 10 04 00 00 00 00 00 00"},
      {{{1, 1, 1, 0.5f}, {0, 0, 0, 0}}, "E9 00 40 10 02 00 00 00 00 00 00"},
      {{{0.5f, 0.5f, 0.5f, 1}, {100, -100, 0, 0}}, "E8 80 20 08 04 00 64 E7 00 00 00"},
      // Add terms truncate toward zero: 100.7 and -100.7 are 100 and -100.
      {{{0.5f, 0.5f, 0.5f, 1}, {100.7f, -100.7f, 0, 0}}, "E8 80 20 08 04 00 64 E7 00 00 00"},
      // Negative terms count by their magnitude: still Nbits 10.
      {{{-1, -1, -1, 1}, {255, 255, 255, 0}}, "EB 00 C0 30 04 00 FF 3F CF F0 00"},
      // 512: Nbits 11, 12 bytes.
      {{{2, 2, 2, 1}, {0, 0, 0, 0}}, "ED 00 20 04 00 40 00 00 00 00 00 00"},
      // 768: Nbits 12 (not the 11 that would hold it), 13 bytes.
      {{{3, 1, 1, 1}, {0, 0, 0, 0}}, "F0 C0 04 00 40 04 00 00 00 00 00 00 00"},
      // NaN counts as 0: 0, 256, 256, 256.
      {{{kNan, 1, 1, 1}, {kNan, kNan, kNan, kNan}}, "E8 00 40 10 04 00 00 00 00 00 00"},
      // Terms stop at +-8447 (Nbits 15, 16 bytes):
      // 1111|11|00 0000000...| red add 010000011111111 at bit 66.
      {{{0, 0, 0, 0}, {8447, 0, 0, 0}}, "FC 00 00 00 00 00 00 00 10 7F 80 00 00 00 00 00"},
      {{{0, 0, 0, 0}, {8448, 0, 0, 0}}, "FC 00 00 00 00 00 00 00 10 7F 80 00 00 00 00 00"},
      {{{0, 0, 0, 0}, {kInf, 0, 0, 0}}, "FC 00 00 00 00 00 00 00 10 7F 80 00 00 00 00 00"},
      // -8447 is 101111100000001 in 15 bits.
      {{{0, 0, 0, 0}, {-1e9f, 0, 0, 0}}, "FC 00 00 00 00 00 00 00 2F 80 80 00 00 00 00 00"},
      // Red multiply 40.0 (10240) and -inf stop at 8447 and -8447.
      {{{40, 0, 0, 0}, {0, 0, 0, 0}}, "FD 07 F8 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {{{-kInf, 0, 0, 0}, {0, 0, 0, 0}}, "FE F8 08 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SwfCxform cxform(&c.terms);
    EXPECT_EQ(Encoded(cxform), ToHex(Hex(c.expected)))
        << c.terms.multiply[0] << ", " << c.terms.add[0];
  }
}

TEST(SwfCxform, NullBlockGivesZeroTerms) {
  SwfCxform cxform(nullptr);
  EXPECT_EQ(Encoded(cxform), "E8 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(cxform.GetEncodedLength(), 11u);
}

// Nbits is 10 + n, 2^n the first power of two not below the largest
// magnitude shifted right by 8; the record is Nbits + 1 bytes.
TEST(SwfCxform, WidthRule) {
  const struct {
    float multiply;
    float add;
    unsigned nbits;
  } cases[] = {
      {0, 0, 10},       {0.999f, 0, 10},  {1, 0, 10},       {1.999f, 0, 10},
      {2, 0, 11},       {-2, 0, 11},      {2.999f, 0, 11},  {3, 0, 12},
      {4.999f, 0, 12},  {5, 0, 13},       {8.999f, 0, 13},  {9, 0, 14},
      {16.999f, 0, 14}, {17, 0, 15},      {32.99f, 0, 15},  {0, 255, 10},
      {0, 511, 10},     {0, -511, 10},    {0, 512, 11},     {0, -512, 11},
      {0, 767, 11},     {0, 768, 12},     {0, 8191, 15},    {0, -8447, 15},
  };
  for (const auto& c : cases) {
    const SwfCxformTerms terms{{c.multiply, 0, 0, 0}, {0, 0, 0, c.add}};
    SwfCxform cxform(&terms);
    const std::uint8_t* bytes = cxform.Encode();
    EXPECT_EQ(bytes[0] >> 6, 3) << c.multiply << ", " << c.add;  // both term groups
    EXPECT_EQ((bytes[0] >> 2) & 0xF, static_cast<int>(c.nbits)) << c.multiply << ", " << c.add;
    EXPECT_EQ(cxform.GetEncodedLength(), c.nbits + 1) << c.multiply << ", " << c.add;
  }
}

TEST(SwfCxform, LengthBeforeEncodeAndEncodingTwice) {
  const SwfCxformTerms terms{{2, 2, 2, 1}, {0, 0, 0, 0}};
  SwfCxform cxform(&terms);
  EXPECT_EQ(cxform.GetEncodedLength(), 0u);
  const std::string first = Encoded(cxform);
  EXPECT_EQ(first, "ED 00 20 04 00 40 00 00 00 00 00 00");
  EXPECT_EQ(Encoded(cxform), first);
  EXPECT_EQ(cxform.GetEncodedLength(), 12u);
}

TEST(SwfCxform, BlockAtAnOddAddress) {
  const SwfCxformTerms terms{{1, 1, 1, 0.5f}, {0, 0, 0, 0}};
  alignas(SwfCxformTerms) unsigned char storage[sizeof terms + 1];
  std::memcpy(storage + 1, &terms, sizeof terms);
  SwfCxform cxform(storage + 1);
  EXPECT_EQ(Encoded(cxform), "E9 00 40 10 02 00 00 00 00 00 00");
}

}  // namespace
