// RECT record: a 5-bit width and four signed twip coordinates.
#pragma once

#include <cstdint>
#include <vector>

class SwfRect {
 public:
  SwfRect() = default;
  virtual ~SwfRect() = default;
  SwfRect(const SwfRect&) = delete;
  SwfRect& operator=(const SwfRect&) = delete;

  // Left, top, right, bottom in pixels.
  void Set(float xmin, float ymin, float xmax, float ymax);
  void SetBySize(float x, float y, float width, float height);
  // The pixel values last set, as xmin, ymin, xmax, ymax (zeros before any).
  void Get(float out[4]) const;

  // The record, owned by the rectangle until the next Encode.
  const std::uint8_t* Encode();
  std::uint32_t GetEncodedLength() const { return static_cast<std::uint32_t>(encoded_.size()); }

 private:
  float pixels_[4] = {0, 0, 0, 0};
  std::uint8_t nbits_ = 0;
  // Twips, in the order of the record. 32 bits wide so that frames beyond
  // 1638 pixels keep their size; the default is a 5 by 5 pixel square.
  std::int32_t xmin_ = 0;
  std::int32_t xmax_ = 100;
  std::int32_t ymin_ = 0;
  std::int32_t ymax_ = 100;
  std::vector<std::uint8_t> encoded_;
};
