#include "swf/SwfRect.h"

#include "swf/BitWriter.h"
#include "swf/Convert.h"

void SwfRect::Set(float xmin, float ymin, float xmax, float ymax) {
  pixels_[0] = xmin;
  pixels_[1] = ymin;
  pixels_[2] = xmax;
  pixels_[3] = ymax;
  xmin_ = swf::PixelsToTwips(xmin);
  xmax_ = swf::PixelsToTwips(xmax);
  ymin_ = swf::PixelsToTwips(ymin);
  ymax_ = swf::PixelsToTwips(ymax);
}

void SwfRect::SetBySize(float x, float y, float width, float height) {
  // The far edges convert from the single-precision sums, not from the sum
  // of converted parts.
  Set(x, y, x + width, y + height);
}

void SwfRect::Get(float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = pixels_[i];
}

const std::uint8_t* SwfRect::Encode() {
  nbits_ = static_cast<std::uint8_t>(swf::SignedBitWidth({xmin_, xmax_, ymin_, ymax_}));
  encoded_.clear();
  swf::BitWriter bits(encoded_);
  bits.WriteUnsigned(5, nbits_);    // Nbits
  bits.WriteSigned(nbits_, xmin_);  // Xmin
  bits.WriteSigned(nbits_, xmax_);  // Xmax
  bits.WriteSigned(nbits_, ymin_);  // Ymin
  bits.WriteSigned(nbits_, ymax_);  // Ymax
  bits.Align();
  return encoded_.data();
}
