// SwfCxform as the format describes it: multiply terms in 8.8 fixed point,
// add terms as integers, both stopped at +-8447; Nbits is 10 + n for the
// first power of two 2^n not below the largest magnitude shifted right by 8.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/models/Conversions.h"
#include "tests/SwfReader.h"

namespace fuzzmodel {

struct CxformModel {
  std::int32_t terms[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // multiply R G B A, add R G B A

  // From the eight floats of a block; all zero for no block.
  explicit CxformModel(const float* block) {
    if (block == nullptr) return;
    for (int i = 0; i < 8; ++i) terms[i] = Truncate(block[i], i < 4 ? 256.0f : 1.0f, -8447, 8447);
  }

  unsigned Nbits() const {
    unsigned largest = 0;
    for (const std::int32_t t : terms) largest = std::max(largest, static_cast<unsigned>(std::abs(t)) >> 8);
    unsigned n = 0;
    while ((1u << n) < largest) ++n;
    return 10 + n;
  }

  void Check(const swfread::Cxform& c) const {
    FUZZ_CHECK(c.hasAdd && c.hasMult && c.nbits == Nbits(), "CXFORMWITHALPHA width");
    for (int i = 0; i < 8; ++i) FUZZ_CHECK(c.terms[i] == terms[i], "CXFORMWITHALPHA term " + std::to_string(i));
  }
};

}  // namespace fuzzmodel
