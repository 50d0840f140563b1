// Windows-1252, the code page that text which is not UTF-8 is read in.
#pragma once

#include <algorithm>
#include <array>

namespace platform {

// Windows-1252 0x80..0x9F; the five bytes it leaves unassigned map to the
// C1 control of the same value. Every other byte is its own code point.
inline constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Whether a character is one of Windows-1252's.
constexpr bool IsCp1252Character(char32_t c) {
  return c < 0x100 || std::find(kCp1252High.begin(), kCp1252High.end(), c) != kCp1252High.end();
}

}  // namespace platform
