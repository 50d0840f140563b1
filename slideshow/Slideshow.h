// One slide per image: a bitmap, a rectangle filled with it, its placement
// and the frames that show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <reelwright.h>

#include "swf/SwfMovie.h"

namespace slideshow {

struct Slides {
  std::vector<std::string> paths;  // JPEG files, narrow, used byte for byte
  std::vector<float> angles;       // degrees per image; missing ones are 0
  bool rotate = false;             // false: no angle list was given
  float width = 0;                 // stage and slide size, pixels
  float height = 0;
  int framesPerImage = 0;
};

// The most images a show can have: depths run up to 3n + 1 and are 16-bit.
inline constexpr std::size_t kMaxImages = REELWRIGHT_MAX_IMAGES;
static_assert(3 * kMaxImages + 1 <= 65535 && 3 * (kMaxImages + 1) + 1 > 65535);

// The most frames a show can have: the header's frame count is 16-bit, and
// players stop at it.
inline constexpr std::uint64_t kMaxFrames = REELWRIGHT_MAX_FRAMES;

// False when the movie could not hold the show: a stage whose twips the
// frame rectangle cannot express, or so many images (16-bit character ids and
// depths) or frames (images x frames per image) that their counts would wrap.
bool CanRepresent(const Slides& slides);

// Appends every slide to the movie, in list order.
void AddSlides(SwfMovie& movie, const Slides& slides);

}  // namespace slideshow
