#include "textrender/FontCheck.h"

#include "textrender/DrawingFace.h"

namespace textrender {

bool DrawingFaceInstalled() {
  // The face resolves alike at every height.
  return platform::FindFontFile(CourierNewBold(platform::LogFont::kDefaultCellHeight)).has_value();
}

}  // namespace textrender
