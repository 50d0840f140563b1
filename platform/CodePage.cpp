#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/Utf.h"

namespace platform {
namespace {

// Windows-1252 0x80..0x9F; the five bytes it leaves unassigned map to the
// C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

}  // namespace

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
    out += (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

}  // namespace platform
