/*
 * Appends text through Bytes; strlen needs a non-null, NUL-terminated pointer.
 */
#include "bytes/ByteWriter.h"

#include <cstring>

namespace bytes {

void ByteWriter::String(const char* text) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text);
  Bytes({begin, std::strlen(text) + 1});
}

}  // namespace bytes
