// The documented conversions and field widths that the record models share:
// a float times a scale in single precision, truncated toward zero,
// saturated to the field's range, NaN as 0; signed widths as the format
// counts them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzzmodel {

inline std::int32_t Truncate(float value, float scale, std::int32_t lo, std::int32_t hi) {
  const float product = value * scale;
  if (std::isnan(product)) return 0;
  const double exact = product;
  if (exact <= lo) return lo;
  if (exact >= hi) return hi;
  return static_cast<std::int32_t>(std::trunc(exact));
}

inline constexpr std::int32_t kMax31 = (1 << 30) - 1, kMin31 = -(1 << 30);

// Pixels to twips, and factors to 16.16 fixed point, in 31-bit fields.
inline std::int32_t Twips(float pixels) { return Truncate(pixels, 20.0f, kMin31, kMax31); }
inline std::int32_t Fixed16(float value) { return Truncate(value, 65536.0f, kMin31, kMax31); }

// The smallest width from 1 up whose signed range holds every value.
inline unsigned SignedWidth(std::initializer_list<std::int64_t> values) {
  unsigned width = 1;
  for (const std::int64_t v : values) {
    while (v < -(std::int64_t{1} << (width - 1)) || v > (std::int64_t{1} << (width - 1)) - 1) ++width;
  }
  return width;
}

inline std::size_t BytesFor(std::size_t bits) { return (bits + 7) / 8; }

}  // namespace fuzzmodel
