// An Exif APP1 segment written by hand, as a camera writes one: the TIFF
// header in either byte order, and a first image file directory holding the
// entries given (the orientation tag among them).
#pragma once

#include <cstdint>
#include <vector>

namespace testutil {

struct IfdEntry {
  std::uint16_t tag;
  std::uint16_t type;  // 3 SHORT, 4 LONG, ...
  std::uint32_t count;
  std::uint32_t value;  // a SHORT in the field's first two bytes
};

// The payload that follows the segment's length: "Exif\0\0", the TIFF
// header, IFD0 at offset 8 with the entries, and a next-IFD offset of 0.
inline std::vector<std::uint8_t> ExifPayload(const std::vector<IfdEntry>& entries, bool bigEndian) {
  std::vector<std::uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  out.push_back(bigEndian ? 'M' : 'I');
  out.push_back(bigEndian ? 'M' : 'I');
  put(42, 2);
  put(8, 4);  // IFD0 right after the header
  put(static_cast<std::uint32_t>(entries.size()), 2);
  for (const IfdEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.type, 2);
    put(entry.count, 4);
    if (entry.type == 3) {
      put(entry.value, 2);
      put(0, 2);
    } else {
      put(entry.value, 4);
    }
  }
  put(0, 4);
  return out;
}

inline std::vector<std::uint8_t> OrientationPayload(int orientation, bool bigEndian) {
  return ExifPayload({{0x010F, 2, 4, 0},  // Make, an offset that is not followed
                      {0x0112, 3, 1, static_cast<std::uint32_t>(orientation)},
                      {0x011A, 5, 1, 0}},
                     bigEndian);
}

// The JPEG with an APP1 segment holding the payload right after its SOI.
inline std::vector<std::uint8_t> WithApp1(const std::vector<std::uint8_t>& jpeg,
                                          const std::vector<std::uint8_t>& payload) {
  const std::size_t length = payload.size() + 2;
  std::vector<std::uint8_t> out = {
      jpeg.at(0), jpeg.at(1), 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace testutil
