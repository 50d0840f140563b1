/*
 * Set converts the floats to integer terms and works out each part's field width, so that Encode
 * only has to write them out. Encode rebuilds its buffer from the stored parts on each call. The
 * raw floats in values_ serve Get alone and have no effect on the encoding.
 */
#include "swf/SwfMatrix.h"

#include <algorithm>

#include "swf/BitWriter.h"
#include "swf/Convert.h"

void SwfMatrix::SetFixedPair(FixedPair& part, float first, float second) {
  if (first == 0.0f && second == 0.0f) return;  // -0.0 counts as 0.0 too
  part.present = true;
  part.first = swf::ToFixed16(first);
  part.second = swf::ToFixed16(second);
  // 0.5 is 32768 and takes the minimum of 17 bits; 1.0 is 65536 and takes 18. Saturated terms take
  // 31, the most the 5-bit width field can express.
  part.bits =
      static_cast<std::uint8_t>(std::max(17u, swf::SignedBitWidth({part.first, part.second})));
}

void SwfMatrix::Set(float scaleX, float scaleY, float rotateSkew0, float rotateSkew1,
                    float translateX, float translateY) {
  const float values[6] = {scaleX, scaleY, rotateSkew0, rotateSkew1, translateX, translateY};
  std::copy(values, values + 6, values_);
  SetFixedPair(scale_, scaleX, scaleY);
  SetFixedPair(rotateSkew_, rotateSkew0, rotateSkew1);
  if (translateX != 0.0f || translateY != 0.0f) {
    translateX_ = swf::PixelsToTwips(translateX);
    translateY_ = swf::PixelsToTwips(translateY);
    // 10 pixels are 200 twips, which need 9 bits with the sign.
    translateBits_ = static_cast<std::uint8_t>(swf::SignedBitWidth({translateX_, translateY_}));
  }
}

void SwfMatrix::Get(float out[6]) const { std::copy(values_, values_ + 6, out); }

const std::uint8_t* SwfMatrix::Encode() {
  encoded_.clear();
  swf::BitWriter bits(encoded_);
  for (const FixedPair* part : {&scale_, &rotateSkew_}) {
    bits.WriteUnsigned(1, part->present);  // HasScale / HasRotate
    if (part->present) {
      bits.WriteUnsigned(5, part->bits);           // NScaleBits / NRotateBits
      bits.WriteSigned(part->bits, part->first);   // ScaleX / RotateSkew0
      bits.WriteSigned(part->bits, part->second);  // ScaleY / RotateSkew1
    }
  }
  // At width 0 the two terms write nothing. A matrix never set is thus 7 zero bits, padded to one
  // byte.
  bits.WriteUnsigned(5, translateBits_);          // NTranslateBits
  bits.WriteSigned(translateBits_, translateX_);  // TranslateX
  bits.WriteSigned(translateBits_, translateY_);  // TranslateY
  bits.Align();
  return encoded_.data();
}
