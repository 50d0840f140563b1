// Tag framing: the header in front of every tag's body, in the one form that
// this library's writer of each tag uses, whatever the body's size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bytes/ByteWriter.h"
#include "swf/SwfTags.h"

namespace swf {

// Every tag and record is written with the project's little-endian byte writer.
using bytes::ByteWriter;

// The short form only for the three small control tags.
constexpr bool UsesLongHeader(TagCode code) {
  return !(code == TagCode::End || code == TagCode::ShowFrame ||
           code == TagCode::SetBackgroundColor);
}

// The code in the upper 10 bits of a 16-bit word, the body length in the
// lower 6 (short form) or 0x3F and a 32-bit length after it (long form).
void WriteTagHeader(ByteWriter& out, TagCode code, std::uint64_t bodyLength);

// A whole tag: its header, then the body built beforehand.
inline void WriteTag(ByteWriter& out, TagCode code, std::span<const std::uint8_t> body) {
  WriteTagHeader(out, code, body.size());
  out.Bytes(body);
}

}  // namespace swf
