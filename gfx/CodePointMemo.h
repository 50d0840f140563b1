// One small answer per code point, found once and kept: blocks of 256
// answers, each block made when a code point in it is first asked for, so a
// text of a few scripts costs a few blocks and every code point at most
// about 1.1 MiB. System-free; not thread-safe (its owner locks if it must).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gfx {

class CodePointMemo {
 public:
  // Answers are 0 .. kMaxAnswer or none (nullopt).
  static constexpr std::uint8_t kMaxAnswer = 0xFD;
  static constexpr char32_t kLast = 0x10FFFF;

  // The answer kept for the code point (at most kLast), or find(codePoint)'s
  // (an std::optional<std::size_t> of at most kMaxAnswer), kept.
  template <class Find>
  std::optional<std::size_t> Get(char32_t codePoint, Find&& find) {
    if (blocks_.empty()) blocks_.resize(kLast / kBlock + 1);
    auto& block = blocks_[codePoint / kBlock];
    if (!block) block = std::make_unique<std::array<std::uint8_t, kBlock>>();
    std::uint8_t& answer = (*block)[codePoint % kBlock];
    if (answer == kUnasked) {
      const std::optional<std::size_t> found = find(codePoint);
      answer = found ? static_cast<std::uint8_t>(*found + 1) : kNone;
    }
    if (answer == kNone) return std::nullopt;
    return answer - 1;
  }

 private:
  static constexpr std::size_t kBlock = 256;
  static constexpr std::uint8_t kUnasked = 0;
  static constexpr std::uint8_t kNone = 0xFF;
  static_assert(kMaxAnswer + 1 < kNone);
  std::vector<std::unique_ptr<std::array<std::uint8_t, kBlock>>> blocks_;
};

}  // namespace gfx
