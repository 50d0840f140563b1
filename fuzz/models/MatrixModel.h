// SwfMatrix as the format describes it: three parts, each set only by
// non-zero inputs and never cleared; scale and rotate-skew in 16.16 fixed
// point at least 17 bits wide, the translation in twips.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/models/Conversions.h"
#include "tests/SwfReader.h"

namespace fuzzmodel {

struct MatrixModel {
  struct Part {
    bool present = false;
    std::int32_t first = 0, second = 0;
  };
  Part scale, rotate;
  bool translated = false;
  std::int32_t tx = 0, ty = 0;

  void Set(const float v[6]) {
    if (v[0] != 0.0f || v[1] != 0.0f) scale = {true, Fixed16(v[0]), Fixed16(v[1])};
    if (v[2] != 0.0f || v[3] != 0.0f) rotate = {true, Fixed16(v[2]), Fixed16(v[3])};
    if (v[4] != 0.0f || v[5] != 0.0f) {
      translated = true;
      tx = Twips(v[4]);
      ty = Twips(v[5]);
    }
  }

  void Check(const swfread::Matrix& m, const std::string& what) const {
    FUZZ_CHECK(m.hasScale == scale.present, what);
    if (m.hasScale) {
      FUZZ_CHECK(m.scaleX == scale.first && m.scaleY == scale.second, what + " scale");
      FUZZ_CHECK(m.scaleBits == std::max(17u, SignedWidth({m.scaleX, m.scaleY})), what + " scale bits");
    }
    FUZZ_CHECK(m.hasRotate == rotate.present, what);
    if (m.hasRotate) {
      FUZZ_CHECK(m.rotateSkew0 == rotate.first && m.rotateSkew1 == rotate.second, what + " rotate");
      FUZZ_CHECK(m.rotateBits == std::max(17u, SignedWidth({m.rotateSkew0, m.rotateSkew1})), what + " rotate bits");
    }
    if (translated) {
      FUZZ_CHECK(m.translateX == tx && m.translateY == ty, what + " translation");
      FUZZ_CHECK(m.translateBits == SignedWidth({tx, ty}), what + " translate bits");
    } else {
      FUZZ_CHECK(m.translateBits == 0, what + " no translation");
    }
  }
};

}  // namespace fuzzmodel
