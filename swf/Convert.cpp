/*
 * Clamps the scaled value before the cast, which is undefined for a float outside the integer's
 * range.
 */
#include "swf/Convert.h"

#include <cmath>

namespace swf {

std::int32_t ScaleTruncate(float value, float scale, std::int32_t lo, std::int32_t hi) {
  const float product = value * scale;
  if (std::isnan(product)) return 0;
  if (product <= static_cast<float>(lo)) return lo;
  // As a float kMax31 rounds up to 2^30, so >= is needed to catch that value.
  if (product >= static_cast<float>(hi)) return hi;
  return static_cast<std::int32_t>(product);
}

}  // namespace swf
