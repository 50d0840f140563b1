// The one little-endian byte writer: every tag and every multi-byte integer
// of the file goes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "SwfTags.h"

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t value) { out_.push_back(value); }
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  // A C string with its terminating NUL.
  void String(const char* text);

  // Tag header: the code in the upper 10 bits of a 16-bit word, the body
  // length in the lower 6 (short form) or 0x3F and a 32-bit length after it.
  void TagHeader(TagCode code, std::uint32_t bodyLength);
  // A whole tag: its header, then the body built beforehand.
  void Tag(TagCode code, std::span<const std::uint8_t> body) {
    TagHeader(code, static_cast<std::uint32_t>(body.size()));
    Bytes(body);
  }

  std::size_t Size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};
