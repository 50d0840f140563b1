#include "gfx/CellMetrics.h"

#include <algorithm>
#include <cmath>

#include "gfx/Gfx.h"

namespace gfx {

CellMetrics CellMetricsFor(std::int32_t fontHeight, const FaceMetrics& face) {
  double ascentUnits = face.ascender;
  double descentUnits = -face.descender;
  if (face.windows && face.windows->ascent + face.windows->descent > 0) {
    ascentUnits = face.windows->ascent;
    descentUnits = face.windows->descent;
  }
  if (ascentUnits + descentUnits <= 0) {
    ascentUnits = face.unitsPerEm;
    descentUnits = 0;
  }
  const double unitsPerEm = face.unitsPerEm;
  const double cellUnits = ascentUnits + descentUnits;

  const std::int64_t height = fontHeight == 0 ? LogFont::kDefaultCellHeight : fontHeight;
  // An em height is the em itself. A cell height gets the largest whole em
  // whose cell does not exceed it: the nearest to height * em / cell, or one
  // less where that one's cell, rounded, would be taller than asked.
  double em = -static_cast<double>(height);
  if (height > 0) {
    em = std::round(static_cast<double>(height) * unitsPerEm / cellUnits);
    if (em > 1 && std::round(cellUnits * em / unitsPerEm) > static_cast<double>(height)) em -= 1;
  }
  em = std::clamp(em, 1.0, static_cast<double>(LogFont::kMaxEmPixels));
  // The cell follows from the em: ascent and descent, each rounded.
  CellMetrics cell;
  cell.ascent = static_cast<std::int32_t>(std::lround(ascentUnits * em / unitsPerEm));
  cell.cellHeight = std::max<std::int32_t>(
      1, cell.ascent + static_cast<std::int32_t>(std::lround(descentUnits * em / unitsPerEm)));
  cell.emPixels64 = std::lround(em * 64);
  return cell;
}

}  // namespace gfx
