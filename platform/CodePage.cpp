/*
 * Tries ASCII, then strict UTF-8, then a Windows-1252 reading that takes each byte by itself and
 * so cannot fail.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/Cp1252.h"
#include "platform/Utf.h"

namespace platform {

std::u16string AnsiToWide(std::string_view text) {
  // ASCII, the common case, widens byte for byte.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::u16string(text.begin(), text.end());
  if (std::optional<std::u16string> utf8 = Utf8ToUtf16(text, OnError::Fail))
    return std::move(*utf8);
  std::u16string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const auto b = static_cast<std::uint8_t>(byte);
    // Byte 0x80 takes entry 0, U+20AC; 0xE9 lies outside the table and stays U+00E9.
    out += (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

}  // namespace platform
