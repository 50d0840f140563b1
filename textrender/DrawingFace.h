// The logical font that every bitmap is drawn in.
#pragma once

#include "gfx/Gfx.h"

namespace textrender {

inline gfx::LogFont CourierNewBold(int fontHeight) {
  gfx::LogFont font;
  font.height = fontHeight;
  font.weight = 700;
  font.faceName = "Courier New";
  return font;
}

}  // namespace textrender
