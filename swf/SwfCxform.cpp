#include "swf/SwfCxform.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "swf/BitWriter.h"
#include "swf/Convert.h"

namespace {

// The record's own width rule: 10 bits, plus n where 2^n is the first power
// of two not below the largest magnitude shifted right by 8. It is not always
// the smallest width that holds the terms (768 gets 12 bits, not 11); kept
// so that the records written stay byte for byte the same.
unsigned CxformTermWidth(std::initializer_list<std::int16_t> terms) {
  unsigned largest = 0;
  for (const std::int16_t term : terms) {
    largest = std::max(largest, static_cast<unsigned>(std::abs(term)) >> 8);
  }
  const unsigned n = largest <= 1 ? 0 : static_cast<unsigned>(std::bit_width(largest - 1));
  return 10 + n;
}

}  // namespace

SwfCxform::SwfCxform(const void* terms) {
  if (terms == nullptr) return;
  SwfCxformTerms block;
  std::memcpy(&block, terms, sizeof block);
  redMult_ = swf::ToFixed8(block.multiply[0]);
  greenMult_ = swf::ToFixed8(block.multiply[1]);
  blueMult_ = swf::ToFixed8(block.multiply[2]);
  alphaMult_ = swf::ToFixed8(block.multiply[3]);
  redAdd_ = swf::ToAddTerm(block.add[0]);
  greenAdd_ = swf::ToAddTerm(block.add[1]);
  blueAdd_ = swf::ToAddTerm(block.add[2]);
  alphaAdd_ = swf::ToAddTerm(block.add[3]);
}

const std::uint8_t* SwfCxform::Encode() {
  const unsigned nbits = CxformTermWidth(
      {redMult_, greenMult_, blueMult_, alphaMult_, redAdd_, greenAdd_, blueAdd_, alphaAdd_});
  encoded_.clear();
  swf::BitWriter bits(encoded_);
  bits.WriteUnsigned(1, 1);             // HasAddTerms
  bits.WriteUnsigned(1, 1);             // HasMultTerms
  bits.WriteUnsigned(4, nbits);         // Nbits
  bits.WriteSigned(nbits, redMult_);    // RedMultTerm
  bits.WriteSigned(nbits, greenMult_);  // GreenMultTerm
  bits.WriteSigned(nbits, blueMult_);   // BlueMultTerm
  bits.WriteSigned(nbits, alphaMult_);  // AlphaMultTerm
  bits.WriteSigned(nbits, redAdd_);     // RedAddTerm
  bits.WriteSigned(nbits, greenAdd_);   // GreenAddTerm
  bits.WriteSigned(nbits, blueAdd_);    // BlueAddTerm
  bits.WriteSigned(nbits, alphaAdd_);   // AlphaAddTerm
  bits.Align();
  return encoded_.data();
}
