// CXFORMWITHALPHA record: a multiply and an add term for each of red, green,
// blue and alpha, all eight in one common field width.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/SwfTypes.h"

class SwfCxform {
 public:
  // From a SwfCxformTerms block, which may lie at any byte address (it is
  // copied, never read in place), or from null for all-zero terms.
  explicit SwfCxform(const void* terms);
  virtual ~SwfCxform() = default;
  SwfCxform(const SwfCxform&) = delete;
  SwfCxform& operator=(const SwfCxform&) = delete;

  // The record, owned by the colour transform until the next Encode.
  const std::uint8_t* Encode();
  std::uint32_t GetEncodedLength() const { return static_cast<std::uint32_t>(encoded_.size()); }

 private:
  // Multiply terms in 8.8 fixed point, add terms in channel units; both
  // saturate to +-8447 so that the width fits the 4-bit Nbits field.
  std::int16_t redMult_ = 0;
  std::int16_t greenMult_ = 0;
  std::int16_t blueMult_ = 0;
  std::int16_t alphaMult_ = 0;
  std::int16_t redAdd_ = 0;
  std::int16_t greenAdd_ = 0;
  std::int16_t blueAdd_ = 0;
  std::int16_t alphaAdd_ = 0;
  std::vector<std::uint8_t> encoded_;
};
