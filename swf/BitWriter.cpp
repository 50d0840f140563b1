/*
 * Packs fields into bytes through a 64-bit accumulator. Both public writers check the value
 * against its width and pass it to Write, which stores each byte as it fills; Align pads out the
 * last one.
 */
#include "swf/BitWriter.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace swf {

void BitWriter::WriteUnsigned(unsigned width, std::uint32_t value) {
  assert(width >= 32 || value >> width == 0);
  Write(width, value);
}

void BitWriter::WriteSigned(unsigned width, std::int32_t value) {
  assert(width == 0 ? value == 0 : SignedBitWidth({value}) <= width);
  Write(width, static_cast<std::uint32_t>(value));
}

void BitWriter::Write(unsigned width, std::uint32_t bits) {
  assert(width <= 32);
  if (width == 0) return;
  const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
  // At most 7 bits are held over and 32 come in, so 39 are in use at most and none is shifted out.
  pending_ = (pending_ << width) | (bits & mask);
  pendingBits_ += width;
  bitCount_ += width;
  while (pendingBits_ >= 8) {
    pendingBits_ -= 8;
    out_.push_back(static_cast<std::uint8_t>(pending_ >> pendingBits_));
  }
  pending_ &= (std::uint64_t{1} << pendingBits_) - 1;
}

void BitWriter::Align() {
  if (pendingBits_ == 0) return;
  // Pending bits 101 become 10100000; the five padding bits are counted too.
  out_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
  bitCount_ += 8 - pendingBits_;
  pending_ = 0;
  pendingBits_ = 0;
}

unsigned SignedBitWidth(std::initializer_list<std::int32_t> values) {
  unsigned width = 1;
  for (const std::int32_t v : values) {
    // A negative value needs as many bits as its complement, plus the sign.
    const auto magnitude = static_cast<std::uint32_t>(v < 0 ? ~v : v);
    // 5 has bit width 3 and needs 4; -8 has the complement 7 and needs 4 as well.
    width = std::max(width, static_cast<unsigned>(std::bit_width(magnitude)) + 1);
  }
  return width;
}

unsigned UnsignedBitWidth(std::uint32_t value) {
  return std::max(1u, static_cast<unsigned>(std::bit_width(value)));
}

}  // namespace swf
