// SwfRect as the format describes it: the floats as last given, the RECT of
// their twips in the narrowest width that holds all four.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/models/Conversions.h"
#include "tests/SwfReader.h"

namespace fuzzmodel {

struct RectModel {
  float stored[4] = {0, 0, 0, 0};            // xmin, ymin, xmax, ymax in pixels
  std::int32_t twips[4] = {0, 100, 0, 100};  // Xmin, Xmax, Ymin, Ymax: the defaults

  void Set(const float v[4]) {
    for (int i = 0; i < 4; ++i) stored[i] = v[i];
    twips[0] = Twips(v[0]);
    twips[1] = Twips(v[2]);
    twips[2] = Twips(v[1]);
    twips[3] = Twips(v[3]);
  }
  // Position and size: the right and bottom edges are the float sums.
  void SetBySize(const float v[4]) {
    const float edges[4] = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    Set(edges);
  }

  void Check(const swfread::Rect& r, std::size_t length) const {
    FUZZ_CHECK(r.xmin == twips[0] && r.xmax == twips[1] && r.ymin == twips[2] && r.ymax == twips[3], "RECT values");
    FUZZ_CHECK(r.nbits == SignedWidth({twips[0], twips[1], twips[2], twips[3]}), "RECT width");
    FUZZ_CHECK(length == BytesFor(5 + 4 * r.nbits), "RECT length");
  }
};

}  // namespace fuzzmodel
