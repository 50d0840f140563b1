// Small value types shared by the records, characters and the movie.
#pragma once

#include <cstdint>

struct SwfRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct SwfRgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

// The eight floats from which a colour transform is built: red, green, blue
// and alpha multiply factors (1.0 = unchanged), then red, green, blue and
// alpha add terms (channel units).
struct SwfCxformTerms {
  float multiply[4];
  float add[4];
};
