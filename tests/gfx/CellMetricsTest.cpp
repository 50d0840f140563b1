#include <gtest/gtest.h>

#include <climits>

#include "gfx/CellMetrics.h"

using gfx::FaceMetrics;

namespace {

// Font units of a monospaced face: 2048 to the em, Windows ascent 1705 and
// descent 615, so a cell of 2320 units.
FaceMetrics Mono() { return {2048, 1705, -615, FaceMetrics::Windows{1705, 615}}; }

TEST(CellMetricsFor, MapsHeightsToEmAndCell) {
  const FaceMetrics noOs2{1000, 800, -200, std::nullopt};
  const FaceMetrics zeroOs2{1000, 900, -300, FaceMetrics::Windows{0, 0}};  // falls back to hhea
  const FaceMetrics os2Wins{1000, 700, -100, FaceMetrics::Windows{900, 300}};
  const FaceMetrics noMetrics{1000, 0, 0, std::nullopt};  // one em above the baseline
  const FaceMetrics halves{1000, 750, -250, std::nullopt};
  const FaceMetrics small{1000, 300, -100, std::nullopt};
  const struct {
    FaceMetrics face;
    std::int32_t height;
    std::int64_t emPixels64;
    std::int32_t ascent;
    std::int32_t cellHeight;
  } cases[] = {
      // Cell heights: the em nearest height * 2048 / 2320, one less where
      // its cell (em * 2320 / 2048, rounded) would exceed the height; then
      // ascent em * 1705 / 2048 and descent em * 615 / 2048, each rounded.
      // Ascents and cells as the platform's text metrics give them.
      {Mono(), 16, 896, 12, 16},   // em 14.124: 14, ascent 11.66
      {Mono(), 0, 896, 12, 16},    // the default cell of 16
      {Mono(), 8, 448, 6, 8},      // em 7.062: 7
      {Mono(), 20, 1152, 15, 20},  // em 17.655: 18, its cell 20.39
      {Mono(), 64, 3584, 47, 64},  // em 56.497: 56, ascent 46.62
      {Mono(), 13, 704, 9, 12},    // em 11.476: 11, ascent 9.16, cell 9 + 3
      {Mono(), 21, 1152, 15, 20},  // em 18.538: 19 would make a cell of 21.52, so 18
      {Mono(), 28, 1600, 21, 29},  // em 24.717: 25, its cell 28.32; 20.81 + 7.51
      {Mono(), 1, 64, 1, 1},       // em 0.883 drawn at 1
      // Em heights: ascent = em * 1705 / 2048, descent = em * 615 / 2048.
      {Mono(), -16, 1024, 13, 18},  // 13.320 + 4.805
      {Mono(), -64, 4096, 53, 72},  // 53.281 + 19.219
      {Mono(), -1, 64, 1, 1},       // 0.833 + 0.300
      // The em cap of 4096 pixels: a cell of 4640 is exactly 4096 to the em;
      // a taller one gets the capped em's cell.
      {Mono(), 4640, 262144, 3410, 4640},
      {Mono(), 4641, 262144, 3410, 4640},  // em 4096.88: capped
      {Mono(), INT_MAX, 262144, 3410, 4640},
      {Mono(), -4096, 262144, 3410, 4640},
      {Mono(), -4097, 262144, 3410, 4640},
      {Mono(), INT_MIN, 262144, 3410, 4640},
      // Where the cell comes from.
      {noOs2, 10, 640, 8, 10},
      {noOs2, -10, 640, 8, 10},
      {zeroOs2, 12, 640, 9, 12},  // cell 1200 units
      {os2Wins, 12, 640, 9, 12},  // cell 1200 units, not hhea's 800
      {noMetrics, 10, 640, 10, 10},
      {noMetrics, -10, 640, 10, 10},
      // Rounding: halves away from zero, and never a cell of 0.
      {halves, -2, 128, 2, 3},  // 1.5 + 0.5
      {small, -1, 64, 0, 1},    // 0.3 + 0.1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "units per em " << c.face.unitsPerEm << ", height " << c.height);
    const gfx::CellMetrics cell = gfx::CellMetricsFor(c.height, c.face);
    EXPECT_EQ(cell.emPixels64, c.emPixels64);
    EXPECT_EQ(cell.ascent, c.ascent);
    EXPECT_EQ(cell.cellHeight, c.cellHeight);
  }
}

}  // namespace
