/*
 * Words the refusals for a bitmap's size and a paragraph's direction; the byte limit is shifted
 * right by 20 bits to give whole MiB.
 */
#include "tools/PageChecks.h"

#include <inkplate.h>

namespace cli {

std::string BitmapTooLarge(int width, int height) {
  return "a " + std::to_string(width) + "x" + std::to_string(height) +
         " bitmap would take more than " + std::to_string(INKPLATE_MAX_PIXEL_BYTES >> 20) +
         " MiB: make it smaller";
}

std::string TakeDirection(std::string_view name, gfx::Direction& direction) {
  if (name == "auto") {
    direction = gfx::Direction::FirstStrong;
  } else if (name == "ltr") {
    direction = gfx::Direction::LeftToRight;
  } else if (name == "rtl") {
    direction = gfx::Direction::RightToLeft;
  } else {
    // Names must match exactly, so "LTR" is refused; direction then keeps its earlier value.
    return "one of auto, ltr and rtl";
  }
  return {};
}

}  // namespace cli
