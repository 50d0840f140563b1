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
// baseline. height (LogFont::height) > 0 asks for a cell height, < 0 is the
// em height, 0 the default cell height. The em is a whole number of pixels,
// from 1 to LogFont::kMaxEmPixels, as the platform scales outlines; for a
// cell height, the largest whose rounded cell does not exceed it, as the
// platform's font mapper picks. The ascent, the descent and so the cell
// follow from the em, each rounded to a pixel, as the platform's text
// metrics do: a cell may come out a pixel shorter or taller than asked.
CellMetrics CellMetricsFor(std::int32_t height, const FaceMetrics& face);

}  // namespace gfx
