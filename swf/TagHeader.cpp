/*
 * Packs a tag's code and body length into its header, the form chosen by the code alone.
 */
#include "swf/TagHeader.h"

#include <cassert>

namespace swf {

void WriteTagHeader(ByteWriter& out, TagCode code, std::uint64_t bodyLength) {
  // DefineShape3 (32) gives 0x0800, so its long-form word is 0x083F.
  const auto word = static_cast<std::uint16_t>(static_cast<std::uint16_t>(code) << 6);
  if (UsesLongHeader(code)) {
    assert(bodyLength <= UINT32_MAX);
    out.U16(word | 0x3F);                             // TagCodeAndLength
    out.U32(static_cast<std::uint32_t>(bodyLength));  // Length
  } else {
    assert(bodyLength < 0x3F);  // 0x3F would announce the long form
    out.U16(static_cast<std::uint16_t>(word | (bodyLength & 0x3F)));  // TagCodeAndLength
  }
}

}  // namespace swf
