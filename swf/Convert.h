// Conversions from the callers' single-precision floats to the integers that
// records hold: the product with a scale in single precision, truncated toward
// zero. Each saturates to what its record field can hold and takes NaN as 0,
// so that no input reaches undefined behaviour; values in range convert
// exactly as a plain truncating cast would.
#pragma once

#include <cstdint>

namespace swf {

// The widest value a field with a 5-bit width can hold: 31 bits, signed.
inline constexpr std::int32_t kMin31 = -(std::int32_t{1} << 30);
inline constexpr std::int32_t kMax31 = (std::int32_t{1} << 30) - 1;

// Colour transform terms stay within a 4-bit width of at most 15 bits.
inline constexpr std::int32_t kMaxCxformTerm = 8447;

std::int32_t ScaleTruncate(float value, float scale, std::int32_t lo, std::int32_t hi);

// Pixels to twips (1/20 pixel).
inline std::int32_t PixelsToTwips(float pixels) {
  return ScaleTruncate(pixels, 20.0f, kMin31, kMax31);
}

// 16.16 fixed point, for matrix scale and rotate-skew terms.
inline std::int32_t ToFixed16(float value) {
  return ScaleTruncate(value, 65536.0f, kMin31, kMax31);
}

// 8.8 fixed point, for colour multiply terms.
inline std::int16_t ToFixed8(float value) {
  return static_cast<std::int16_t>(ScaleTruncate(value, 256.0f, -kMaxCxformTerm, kMaxCxformTerm));
}

// Whole channel units, for colour add terms.
inline std::int16_t ToAddTerm(float value) {
  return static_cast<std::int16_t>(ScaleTruncate(value, 1.0f, -kMaxCxformTerm, kMaxCxformTerm));
}

}  // namespace swf
