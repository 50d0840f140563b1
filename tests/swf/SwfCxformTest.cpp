/*
 * Pins down how eight float colour terms become one packed bit record, by comparing the encoded
 * bytes with bit strings spelled out field by field. A test builds a SwfCxform from the address of
 * a term block, encodes it, and then may ask for the length, which stays 0 until the first
 * encoding. The cases cover truncation, the field width that the largest term forces on the other
 * seven, clamping, NaN and infinity, a null block, repeated encoding and a block at an unaligned
 * address.
 */
#include "swf/SwfCxform.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Encoded;
using testutil::ToHex;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Blocks are multiply R, G, B, A then add R, G, B, A. Each record is
// 11 (both term groups) | Nbits (4 bits) | eight terms of Nbits bits | zero fill,
// the multiply terms in 8.8 fixed point.
TEST(SwfCxform, EncodesTheTerms) {
  const struct {
    SwfCxformTerms terms;
    // Bars mark field borders for the reader and stand for no bits. Negative terms are two's
    // complement in Nbits bits: -100 in 10 bits is 1024 - 100 = 924, or 1110011100.
    const char* expected;
  } cases[] = {
      // 256 x 4, 0 x 4: Nbits 10.
      {{{1, 1, 1, 1}, {0, 0, 0, 0}},
       "11|1010|0100000000|0100000000|0100000000|0100000000"
       "|0000000000|0000000000|0000000000|0000000000"},
      {{{1, 1, 1, 0.5f}, {0, 0, 0, 0}},
       "11|1010|0100000000|0100000000|0100000000|0010000000"
       "|0000000000|0000000000|0000000000|0000000000"},
      {{{0.5f, 0.5f, 0.5f, 1}, {100, -100, 0, 0}},
       "11|1010|0010000000|0010000000|0010000000|0100000000"
       "|0001100100|1110011100|0000000000|0000000000"},
      // Add terms truncate toward zero: 100.7 and -100.7 are 100 and -100.
      {{{0.5f, 0.5f, 0.5f, 1}, {100.7f, -100.7f, 0, 0}},
       "11|1010|0010000000|0010000000|0010000000|0100000000"
       "|0001100100|1110011100|0000000000|0000000000"},
      // Negative terms count by their magnitude: still Nbits 10.
      {{{-1, -1, -1, 1}, {255, 255, 255, 0}},
       "11|1010|1100000000|1100000000|1100000000|0100000000"
       "|0011111111|0011111111|0011111111|0000000000"},
      // 512: Nbits 11, 12 bytes.
      {{{2, 2, 2, 1}, {0, 0, 0, 0}},
       "11|1011|01000000000|01000000000|01000000000|00100000000"
       "|00000000000|00000000000|00000000000|00000000000"},
      // 768: Nbits 12 (not the 11 that would hold it), 13 bytes.
      {{{3, 1, 1, 1}, {0, 0, 0, 0}},
       "11|1100|001100000000|000100000000|000100000000|000100000000"
       "|000000000000|000000000000|000000000000|000000000000"},
      // NaN counts as 0: 0, 256, 256, 256.
      {{{kNan, 1, 1, 1}, {kNan, kNan, kNan, kNan}},
       "11|1010|0000000000|0100000000|0100000000|0100000000"
       "|0000000000|0000000000|0000000000|0000000000"},
      // Terms stop at +-8447 (Nbits 15, 16 bytes).
      {{{0, 0, 0, 0}, {8447, 0, 0, 0}},
       "11|1111|000000000000000|000000000000000|000000000000000|000000000000000"
       "|010000011111111|000000000000000|000000000000000|000000000000000"},
      {{{0, 0, 0, 0}, {8448, 0, 0, 0}},
       "11|1111|000000000000000|000000000000000|000000000000000|000000000000000"
       "|010000011111111|000000000000000|000000000000000|000000000000000"},
      {{{0, 0, 0, 0}, {kInf, 0, 0, 0}},
       "11|1111|000000000000000|000000000000000|000000000000000|000000000000000"
       "|010000011111111|000000000000000|000000000000000|000000000000000"},
      {{{0, 0, 0, 0}, {-1e9f, 0, 0, 0}},
       "11|1111|000000000000000|000000000000000|000000000000000|000000000000000"
       "|101111100000001|000000000000000|000000000000000|000000000000000"},
      // Red multiply 40.0 (10240) and -inf stop at 8447 and -8447.
      {{{40, 0, 0, 0}, {0, 0, 0, 0}},
       "11|1111|010000011111111|000000000000000|000000000000000|000000000000000"
       "|000000000000000|000000000000000|000000000000000|000000000000000"},
      {{{-kInf, 0, 0, 0}, {0, 0, 0, 0}},
       "11|1111|101111100000001|000000000000000|000000000000000|000000000000000"
       "|000000000000000|000000000000000|000000000000000|000000000000000"},
  };
  for (const auto& c : cases) {
    SwfCxform cxform(&c.terms);
    EXPECT_EQ(Encoded(cxform), ToHex(Bits(c.expected))) << c.terms.multiply[0] << ", " << c.terms.add[0];
  }
}

// A null block is accepted and encodes as eight zeros. That is not the identity, whose multiply
// terms are 256. The width stays at its minimum of 10, so 2 + 4 + 8 x 10 = 86 bits fill 11 bytes.
TEST(SwfCxform, NullBlockGivesZeroTerms) {
  SwfCxform cxform(nullptr);
  EXPECT_EQ(Encoded(cxform), ToHex(Bits("11|1010|0000000000|0000000000|0000000000|0000000000"
                                        "|0000000000|0000000000|0000000000|0000000000")));
  EXPECT_EQ(cxform.GetEncodedLength(), 11u);
}

// Nbits is 10 + n, 2^n the first power of two not below the largest
// magnitude shifted right by 8; the record is Nbits + 1 bytes.
TEST(SwfCxform, WidthRule) {
  // Traced through the rule: 1.999 truncates to 511, and 511 >> 8 = 1 = 2^0 gives 10 bits; 3 is
  // 768, and 768 >> 8 = 3 rounds up to 4 = 2^2, giving 12. The limit of 8447 follows from this:
  // 8447 >> 8 is 32 = 2^5, so 15 bits, while 8448 >> 8 is 33 and would ask for 16, more than the
  // 4-bit Nbits field can state.
  const struct {
    float multiply;
    float add;
    unsigned nbits;
  } cases[] = {
      {0, 0, 10},       {0.999f, 0, 10}, {1, 0, 10},      {1.999f, 0, 10}, {2, 0, 11},      {-2, 0, 11},
      {2.999f, 0, 11},  {3, 0, 12},      {4.999f, 0, 12}, {5, 0, 13},      {8.999f, 0, 13}, {9, 0, 14},
      {16.999f, 0, 14}, {17, 0, 15},     {32.99f, 0, 15}, {0, 255, 10},    {0, 511, 10},    {0, -511, 10},
      {0, 512, 11},     {0, -512, 11},   {0, 767, 11},    {0, 768, 12},    {0, 8191, 15},   {0, -8447, 15},
  };
  for (const auto& c : cases) {
    // The two values sit in the first and the last of the eight slots, so the width has to come
    // from a search over both groups.
    const SwfCxformTerms terms{{c.multiply, 0, 0, 0}, {0, 0, 0, c.add}};
    SwfCxform cxform(&terms);
    // Encode has to run before the length is read below, because the length belongs to the latest
    // encoding.
    const std::uint8_t* bytes = cxform.Encode();
    EXPECT_EQ(bytes[0] >> 6, 3) << c.multiply << ", " << c.add;  // both term groups
    // The low two bits of the first byte already belong to the red multiply term, hence the shift
    // and mask: 11|1010|00 is 0xE8, and (0xE8 >> 2) & 0xF is 10.
    EXPECT_EQ((bytes[0] >> 2) & 0xF, static_cast<int>(c.nbits)) << c.multiply << ", " << c.add;
    EXPECT_EQ(cxform.GetEncodedLength(), c.nbits + 1) << c.multiply << ", " << c.add;
  }
}

TEST(SwfCxform, LengthBeforeEncodeAndEncodingTwice) {
  const SwfCxformTerms terms{{2, 2, 2, 1}, {0, 0, 0, 0}};
  SwfCxform cxform(&terms);
  EXPECT_EQ(cxform.GetEncodedLength(), 0u);
  const std::string first = Encoded(cxform);
  EXPECT_EQ(first, ToHex(Bits("11|1011|01000000000|01000000000|01000000000|00100000000"
                              "|00000000000|00000000000|00000000000|00000000000")));
  // Encoding again has to start from an empty buffer; appending to the first result would change
  // both the bytes and the length of 12.
  EXPECT_EQ(Encoded(cxform), first);
  EXPECT_EQ(cxform.GetEncodedLength(), 12u);
}

TEST(SwfCxform, BlockAtAnOddAddress) {
  const SwfCxformTerms terms{{1, 1, 1, 0.5f}, {0, 0, 0, 0}};
  // The array is aligned for the struct and one byte longer, so storage + 1 is off by one from an
  // aligned address and the copy still fits. The terms go in through memcpy because a struct may
  // not be accessed at such an address, and SwfCxform has to cope with the same limit when it
  // reads them.
  alignas(SwfCxformTerms) unsigned char storage[sizeof terms + 1];
  std::memcpy(storage + 1, &terms, sizeof terms);
  SwfCxform cxform(storage + 1);
  EXPECT_EQ(Encoded(cxform), ToHex(Bits("11|1010|0100000000|0100000000|0100000000|0010000000"
                                        "|0000000000|0000000000|0000000000|0000000000")));
}

}  // namespace
