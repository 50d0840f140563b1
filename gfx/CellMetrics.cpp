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
  double em = height > 0 ? static_cast<double>(height) * unitsPerEm / cellUnits
                         : -static_cast<double>(height);
  const bool capped = em > LogFont::kMaxEmPixels;
  // Outlines are scaled to a whole number of pixels per em.
  em = std::clamp(std::round(em), 1.0, static_cast<double>(LogFont::kMaxEmPixels));
  CellMetrics cell;
  if (height > 0 && !capped) {
    cell.cellHeight = static_cast<std::int32_t>(height);
    cell.ascent = static_cast<std::int32_t>(
        std::lround(static_cast<double>(height) * ascentUnits / cellUnits));
  } else {
    cell.ascent = static_cast<std::int32_t>(std::lround(ascentUnits * em / unitsPerEm));
    cell.cellHeight = std::max<std::int32_t>(
        1, cell.ascent + static_cast<std::int32_t>(std::lround(descentUnits * em / unitsPerEm)));
  }
  cell.emPixels64 = std::lround(em * 64);
  return cell;
}

}  // namespace gfx
