// The one bit writer for every bit-packed record: fields most significant bit
// first, running on across byte boundaries, zero-filled to the byte boundary
// by Align. Signed fields hold the low bits of the two's complement value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace swf {

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  // Debug builds check that the value fits the field.
  void WriteUnsigned(unsigned width, std::uint32_t value);
  void WriteSigned(unsigned width, std::int32_t value);
  void Align();

  // Bits written through this writer so far.
  std::size_t BitCount() const { return bitCount_; }

 private:
  void Write(unsigned width, std::uint32_t bits);

  std::vector<std::uint8_t>& out_;
  std::uint64_t pending_ = 0;  // fewer than 8 bits not yet stored
  unsigned pendingBits_ = 0;
  std::size_t bitCount_ = 0;
};

// Smallest width from 1 upward whose two's complement range holds every value.
unsigned SignedBitWidth(std::initializer_list<std::int32_t> values);

// Smallest width from 1 upward with 2^width > value (0 needs 1).
unsigned UnsignedBitWidth(std::uint32_t value);

}  // namespace swf
