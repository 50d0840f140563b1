#include "textrender/FontCheck.h"

#include <string>

#include "textrender/DrawingFace.h"

namespace textrender {

bool DrawingFaceInstalled() {
  // The face resolves alike at every height.
  return gfx::FindFontFile(CourierNewBold(gfx::LogFont::kDefaultCellHeight)).has_value();
}

std::string MissingDrawingFace() {
  return "no bold Courier New, nor a font with its metrics, is installed "
#ifdef _WIN32
         "(Windows installs it as courbd.ttf, \"Courier New Bold\", in its Fonts folder)";
#else
         "(on Debian: apt-get install fonts-liberation)";
#endif
}

}  // namespace textrender
