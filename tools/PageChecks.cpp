#include "tools/PageChecks.h"

#include <cstdio>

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
    return "one of auto, ltr and rtl";
  }
  return {};
}

void WarnAboutText(const std::string& name, const textrender::TextFindings& findings,
                   std::vector<std::string>& warnings) {
  if (findings.looksBinary) warnings.push_back(name + " looks like binary data, not text");
  if (findings.undrawable > 0) {
    std::string which;
    for (const char32_t c : findings.firstUndrawable) {
      char code[16];
      std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
      which += code;
    }
    if (findings.undrawable > findings.firstUndrawable.size()) which += " ...";
    warnings.push_back(name + " holds " + std::to_string(findings.undrawable) +
                       (findings.undrawable == 1 ? " character" : " characters") +
                       " that no installed font can draw (drawn as boxes):" + which);
  }
}

}  // namespace cli
