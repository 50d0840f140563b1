/*
 * Appends a C string with its NUL; text must not be null.
 */
#include "swf/ByteWriter.h"

#include <cstring>

namespace swf {

void ByteWriter::String(const char* text) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text);
  Bytes({begin, std::strlen(text) + 1});
}

}  // namespace swf
