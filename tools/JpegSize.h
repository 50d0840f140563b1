// The pixel size a JPEG file declares in its start-of-frame marker. The
// library never looks inside a JPEG; the command-line host uses this only to
// pick a stage size when none is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct JpegSize {
  int width = 0;
  int height = 0;
};

// Walks the marker segments from SOI to the first SOFn marker.
inline std::optional<JpegSize> ReadJpegSize(std::span<const std::uint8_t> data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t pos = 2;
  while (pos + 4 <= data.size()) {
    if (data[pos] != 0xFF) return std::nullopt;
    const std::uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      pos += 2;
      continue;
    }
    const std::size_t length = (std::size_t{data[pos + 2]} << 8) | data[pos + 3];
    if (length < 2) return std::nullopt;
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                              marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (length < 7 || pos + 9 > data.size()) return std::nullopt;
      JpegSize size;
      size.height = (data[pos + 5] << 8) | data[pos + 6];
      size.width = (data[pos + 7] << 8) | data[pos + 8];
      if (size.width == 0 || size.height == 0) return std::nullopt;
      return size;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the scan
    pos += 2 + length;
  }
  return std::nullopt;
}
