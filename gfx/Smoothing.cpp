#include "gfx/Smoothing.h"

#include <array>
#include <cstddef>

namespace gfx {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Black text of each grey level over white, as the platform draws it under
// Wine: measured pixel by pixel against coverage from the same outlines.
constexpr std::array<std::uint8_t, 17> kLevelOverWhite = {
    255, 255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77, 0};

}  // namespace

std::uint8_t GreyInk(std::uint8_t coverage) {
  const unsigned level = coverage * 17u / 256u;
  return static_cast<std::uint8_t>(255u - kLevelOverWhite[level]);
}

bool GaspDrawsGrey(std::span<const std::uint8_t> table, unsigned ppem) {
  constexpr std::uint16_t kDoGray = 0x0002;
  // version, numRanges, then (rangeMaxPPEM, rangeGaspBehavior) pairs.
  if (table.size() < 4) return true;
  const std::size_t ranges = U16(table, 2);
  for (std::size_t k = 0; k < ranges && 4 + 4 * k + 4 <= table.size(); ++k) {
    if (ppem <= U16(table, 4 + 4 * k)) return (U16(table, 4 + 4 * k + 2) & kDoGray) != 0;
  }
  return true;
}

}  // namespace gfx
