// MATRIX record: optional scale and rotate-skew parts in 16.16 fixed point and
// a translation in twips, each part with its own field width.
#pragma once

#include <cstdint>
#include <vector>

class SwfMatrix {
 public:
  SwfMatrix() = default;
  virtual ~SwfMatrix() = default;
  SwfMatrix(const SwfMatrix&) = delete;
  SwfMatrix& operator=(const SwfMatrix&) = delete;

  // Scale factors, rotate-skew factors, translation in pixels. A part whose
  // two inputs are both 0.0 keeps what it held: a part is never cleared.
  void Set(float scaleX, float scaleY, float rotateSkew0, float rotateSkew1, float translateX,
           float translateY);
  // The six floats last given to Set, in its order.
  void Get(float out[6]) const;

  // The record, owned by the matrix until the next Encode.
  const std::uint8_t* Encode();
  std::uint32_t GetEncodedLength() const { return static_cast<std::uint32_t>(encoded_.size()); }

 private:
  // A scale or rotate-skew part: two 16.16 terms with at least 17 bits each.
  struct FixedPair {
    bool present = false;
    std::uint8_t bits = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
  };
  static void SetFixedPair(FixedPair& part, float first, float second);

  float values_[6] = {0, 0, 0, 0, 0, 0};
  FixedPair scale_;
  FixedPair rotateSkew_;
  std::uint8_t translateBits_ = 0;  // 0 until a translation is set
  std::int32_t translateX_ = 0;
  std::int32_t translateY_ = 0;
  std::vector<std::uint8_t> encoded_;
};
