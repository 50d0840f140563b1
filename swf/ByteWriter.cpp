#include "ByteWriter.h"

#include <cstring>

void ByteWriter::String(const char* text) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text);
  Bytes({begin, std::strlen(text) + 1});
}

void ByteWriter::TagHeader(TagCode code, std::uint32_t bodyLength) {
  const auto word = static_cast<std::uint16_t>(static_cast<std::uint16_t>(code) << 6);
  if (UsesLongHeader(code)) {
    U16(word | 0x3F);
    U32(bodyLength);
  } else {
    U16(static_cast<std::uint16_t>(word | (bodyLength & 0x3F)));
  }
}
