// The logical font that every bitmap is drawn in.
#pragma once

#include "platform/Gfx.h"

namespace textrender {

inline platform::LogFont CourierNewBold(int fontHeight) {
  platform::LogFont font;
  font.height = fontHeight;
  font.weight = 700;
  font.faceName = "Courier New";
  return font;
}

}  // namespace textrender
