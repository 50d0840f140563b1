/*
 * Checks how integers are packed into bit fields, and how many bits a value needs. A writer
 * appends to a vector that the caller owns, so the tests write fields, call Align to pad the last
 * byte, and then compare the vector itself. The width helpers are tested apart from the writer, at
 * the values where one more bit becomes necessary.
 */
#include "swf/BitWriter.h"

#include <gtest/gtest.h>

#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::ToHex;

namespace {

// One field to write. The value is 64 bits wide so that one table can hold both 0xDEADBEEF and
// negative numbers; the loop casts it to the 32-bit type the chosen call takes.
struct Field {
  bool isSigned;
  unsigned width;
  std::int64_t value;
};

struct WriteCase {
  std::vector<Field> fields;
  const char* expected;
};

// Expected bits are the fields as written; Align fills the last byte with 0.
TEST(BitWriter, PacksFieldsMsbFirstAcrossBytes) {
  const WriteCase cases[] = {
      {{}, ""},
      {{{false, 1, 1}}, "1"},
      {{{false, 5, 13}, {true, 13, 0}}, "01101|0000000000000"},
      {{{false, 3, 0b101}, {false, 7, 0b1111111}}, "101|1111111"},
      {{{true, 17, -16384}}, "11100000000000000"},
      {{{true, 4, -1}, {true, 4, 7}}, "1111|0111"},
      {{{false, 32, 0xDEADBEEF}, {false, 4, 0xA}}, "11011110101011011011111011101111|1010"},
      {{{false, 0, 0}, {true, 0, 0}, {false, 8, 0x5A}}, "||01011010"},  // zero width writes nothing
  };
  for (const WriteCase& c : cases) {
    std::vector<std::uint8_t> out;
    swf::BitWriter bits(out);
    std::size_t total = 0;
    for (const Field& f : c.fields) {
      if (f.isSigned) bits.WriteSigned(f.width, static_cast<std::int32_t>(f.value));
      else bits.WriteUnsigned(f.width, static_cast<std::uint32_t>(f.value));
      total += f.width;
    }
    // The count is in bits and excludes padding until Align: fields of 5 and 13 bits give 18, then
    // 24.
    EXPECT_EQ(bits.BitCount(), total);
    bits.Align();
    EXPECT_EQ(bits.BitCount() % 8, 0u);
    EXPECT_EQ(ToHex(out), ToHex(Bits(c.expected))) << c.expected;
  }
}

#ifndef NDEBUG
// Built only without NDEBUG, since the range checks end the process only in such builds. Each
// death statement runs in a child process, so the vector here stays empty until the valid writes
// below.
TEST(BitWriterDeathTest, ValuesMustFitTheirFields) {
  std::vector<std::uint8_t> out;
  swf::BitWriter bits(out);
  EXPECT_DEATH(bits.WriteUnsigned(4, 0x10), "");
  EXPECT_DEATH(bits.WriteUnsigned(0, 1), "");
  EXPECT_DEATH(bits.WriteSigned(4, 8), "");
  EXPECT_DEATH(bits.WriteSigned(4, -9), "");
  bits.WriteSigned(4, -8);  // the edges of a 4-bit field fit
  bits.WriteSigned(4, 7);
  bits.WriteUnsigned(4, 15);
  // Three 4-bit fields make 12 bits. Without Align only the full byte has reached the vector; four
  // bits are still pending.
  EXPECT_EQ(out.size(), 1u);
}
#endif

TEST(BitWriter, AppendsAfterExistingBytes) {
  std::vector<std::uint8_t> out = {0xAA};
  swf::BitWriter bits(out);
  bits.WriteUnsigned(4, 0xF);
  bits.Align();
  bits.Align();  // nothing pending: no extra byte
  EXPECT_EQ(ToHex(out), "AA F0");
}

// A signed width is the magnitude's bits plus a sign bit, and a list takes its widest member. 4095
// needs 12 + 1 = 13 and 4096 needs 14, but -4096 still fits 13.
TEST(BitWidth, SignedBoundaries) {
  const struct {
    std::initializer_list<std::int32_t> values;
    unsigned width;
  } cases[] = {
      {{0}, 1},           {{0, 0, 0, 0}, 1}, {{-1}, 1},         {{1}, 2},      {{-2}, 2},
      {{4095}, 13},       {{4096}, 14},      {{4800}, 14},      {{-4096}, 13}, {{-4097}, 14},
      {{-200, 200}, 9},   {{65535}, 17},     {{-65536}, 17},    {{65536}, 18}, {{(1 << 30) - 1}, 31},
      {{-(1 << 30)}, 31}, {{INT32_MAX}, 32}, {{INT32_MIN}, 32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(swf::SignedBitWidth(c.values), c.width) << "first value " << *c.values.begin();
  }
}

// Zero still takes one bit, and there is no sign bit: 255 fits 8 where a signed field would need
// 9.
TEST(BitWidth, UnsignedCounts) {
  const std::pair<std::uint32_t, unsigned> cases[] = {{0, 1}, {1, 1},   {2, 2},   {3, 2},     {4, 3},
                                                      {7, 3}, {255, 8}, {256, 9}, {32767, 15}};
  for (const auto& [value, width] : cases) EXPECT_EQ(swf::UnsignedBitWidth(value), width) << value;
}

}  // namespace
