// The JPEG header walk and the Exif orientation reader: any bytes as an APP1
// payload and as a whole file. The orientation must be what a plain reading
// of the TIFF structure gives (1 for anything malformed), and the walk must
// find it, the frame behind it and the end marker wherever they lie.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegHeader.h"

namespace {

// The orientation tag read the long way: every offset checked against the
// payload's size in 64 bits before the byte is taken.
int ModelOrientation(std::span<const std::uint8_t> p) {
  const auto byte = [&](std::uint64_t at) -> int { return at < p.size() ? p[at] : -1; };
  const char* const name = "Exif\0\0";
  for (int i = 0; i < 6; ++i) {
    if (byte(i) != static_cast<unsigned char>(name[i])) return 1;
  }
  constexpr std::uint64_t kTiff = 6;
  if (p.size() < kTiff + 8) return 1;
  const bool big = byte(kTiff) == 'M' && byte(kTiff + 1) == 'M';
  if (!big && !(byte(kTiff) == 'I' && byte(kTiff + 1) == 'I')) return 1;
  const auto number = [&](std::uint64_t at, int bytes) -> std::int64_t {
    std::int64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int b = byte(kTiff + at + static_cast<std::uint64_t>(big ? i : bytes - 1 - i));
      if (b < 0) return -1;
      value = value * 256 + b;
    }
    return value;
  };
  if (number(2, 2) != 42) return 1;
  const std::int64_t ifd = number(4, 4);
  const std::int64_t count = number(static_cast<std::uint64_t>(ifd), 2);
  if (count < 0) return 1;
  for (std::int64_t i = 0; i < count; ++i) {
    const auto entry = static_cast<std::uint64_t>(ifd + 2 + 12 * i);
    if (number(entry + 11, 1) < 0) return 1;  // the whole entry must be there
    if (number(entry, 2) != 0x0112) continue;
    if (number(entry + 2, 2) != 3 || number(entry + 4, 4) != 1) return 1;
    const std::int64_t value = number(entry + 8, 2);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const int orientation = jpeg::ExifOrientation(bytes);
  FUZZ_CHECK(orientation == ModelOrientation(bytes), std::to_string(orientation));

  // The bytes as a whole file: whatever the walk finds, its answers keep to
  // their ranges, and the end marker is the last two bytes.
  const jpeg::Header asFile = jpeg::ReadHeader(bytes);
  FUZZ_CHECK(asFile.orientation >= 1 && asFile.orientation <= 8, "file");
  FUZZ_CHECK(asFile.endsWithEoi == (size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xD9), "end marker");
  FUZZ_CHECK(asFile.width >= 0 && asFile.width <= 65535 && asFile.height >= 0 && asFile.height <= 65535, "frame size");

  // The bytes as the payload of the first APP1 segment of a JPEG (when they
  // fit one): the walk reads the orientation the reader reads, and the frame
  // header behind the segment.
  if (size <= 0xFFFF - 2) {
    std::vector<std::uint8_t> file = {
        0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>((size + 2) >> 8), static_cast<std::uint8_t>(size + 2)};
    file.insert(file.end(), bytes.begin(), bytes.end());
    for (const std::uint8_t b : {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x01, 0x23, 0x04, 0x56, 0x03}) {
      file.push_back(b);
    }
    const jpeg::Header wrapped = jpeg::ReadHeader(file);
    FUZZ_CHECK(wrapped.orientation == orientation, "wrapped");
    FUZZ_CHECK(wrapped.problem.empty() && wrapped.width == 0x456 && wrapped.height == 0x123, wrapped.problem);
    FUZZ_CHECK(!wrapped.endsWithEoi, "wrapped end marker");
  }
  return 0;
}
