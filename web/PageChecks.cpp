// What the page checks before it calls the exports, by the hosts' own code
// and limits: whether a dropped file is a JPEG the slideshow can show, the
// image's sides (the stage size's default), and the public headers' limits.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include <inkplate.h>
#include <reelwright.h>

#include "jpeg/JpegHeader.h"

extern "C" {

// Looks at an image file's bytes as reelwright does. Writes what the file is
// instead of a usable JPEG into `problem` (NUL-terminated, cut to
// problemSize; empty for a usable JPEG), and its width, height and
// components into sides[0..2] (0 where the first frame header leaves them).
EMSCRIPTEN_KEEPALIVE int CheckImage(const std::uint8_t* data, std::size_t size, char* problem,
                                    std::size_t problemSize, int* sides) {
  const jpeg::Header check = jpeg::ReadHeader(std::span<const std::uint8_t>(data, size));
  if (problemSize > 0) {
    const std::size_t length = std::min(check.problem.size(), problemSize - 1);
    std::memcpy(problem, check.problem.data(), length);
    problem[length] = '\0';
  }
  sides[0] = check.width;
  sides[1] = check.height;
  sides[2] = check.components;
  return check.problem.empty() ? 1 : 0;
}

// The limits the hosts check, as JSON.
EMSCRIPTEN_KEEPALIVE const char* Limits() {
  static const std::string json = [] {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"maxImages\":%d,\"maxFrames\":%d,\"maxStagePixels\":%d,\"maxSide\":%d,"
                  "\"maxPixelBytes\":%lu,\"maxEmPixels\":%d,\"maxLines\":%d}",
                  REELWRIGHT_MAX_IMAGES, REELWRIGHT_MAX_FRAMES, REELWRIGHT_MAX_STAGE_PIXELS,
                  INKPLATE_MAX_SIDE, static_cast<unsigned long>(INKPLATE_MAX_PIXEL_BYTES),
                  INKPLATE_MAX_EM_PIXELS, INKPLATE_MAX_LINES);
    return std::string(text);
  }();
  return json.c_str();
}
}
