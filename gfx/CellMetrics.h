// How a logical font's height becomes the size a face is drawn at and the
// character cell it fills: plain arithmetic on numbers from the face's
// tables, apart from the font engine.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx {

// A face's vertical metrics in font units.
struct FaceMetrics {
  double unitsPerEm = 0;  // > 0
  double ascender = 0;    // hhea: above the baseline
  double descender = 0;   // hhea: below it, negative
  struct Windows {
    double ascent = 0;   // OS/2 usWinAscent
    double descent = 0;  // OS/2 usWinDescent, positive
  };
  std::optional<Windows> windows;  // where the face has an OS/2 table
};

struct CellMetrics {
  std::int64_t emPixels64 = 0;  // the em size to draw at, 26.6 fixed point
  std::int32_t ascent = 0;      // baseline below the cell's top, pixels
  std::int32_t cellHeight = 0;  // pixels
};

// The cell is the face's Windows ascent plus descent where they add up to
// more than 0, else its hhea ascender and descender, else one em above the
// baseline. height (LogFont::height) > 0 is the cell height, < 0 the em
// height, 0 the default cell height. The em is drawn at a whole number of
// pixels, the nearest, from 1 to LogFont::kMaxEmPixels, as the platform
// scales outlines; a cell height whose em would be larger is not kept but
// follows from the capped em.
CellMetrics CellMetricsFor(std::int32_t height, const FaceMetrics& face);

}  // namespace gfx
