/*
 * Finds the orientation in an Exif payload: after the prefix comes a TIFF structure whose first
 * two bytes fix the byte order, and the entries of its first directory are searched for the tag.
 * The offsets come from the data, so they are kept in 64 bits, where the sums cannot wrap, and
 * tested with Has before anything is read there. A check that fails gives 1.
 */
#include "jpeg/ExifOrientation.h"

#include <algorithm>
#include <string_view>

namespace jpeg {
namespace {

// The length is spelled out because the view would otherwise end at the first NUL, after four
// characters.
constexpr std::string_view kExifName("Exif\0\0", 6);
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;  // tag, type, count, value or offset

// Reads the TIFF structure's integers in the byte order its header names,
// and nothing outside it.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
      : tiff_(tiff), bigEndian_(bigEndian) {}

  // Subtracts rather than adding offset and bytes, which could wrap; the first test keeps the
  // subtraction from going below zero.
  bool Has(std::uint64_t offset, std::uint64_t bytes) const {
    return offset <= tiff_.size() && bytes <= tiff_.size() - offset;
  }
  std::uint32_t U16(std::size_t at) const { return Read(at, 2); }
  std::uint32_t U32(std::size_t at) const { return Read(at, 4); }

 private:
  // Takes the most significant byte first, so little-endian data is read from its far end: 12 01
  // gives 0x0112. There is no bounds check here; callers must have made sure of the range.
  std::uint32_t Read(std::size_t at, int bytes) const {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t byte =
          tiff_[at + static_cast<std::size_t>(bigEndian_ ? i : bytes - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }

  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> payload) {
  constexpr int kAsStored = 1;
  if (payload.size() < kExifName.size() ||
      !std::equal(kExifName.begin(), kExifName.end(), payload.begin(),
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
    return kAsStored;
  }
  const std::span<const std::uint8_t> tiff = payload.subspan(kExifName.size());
  // "II" (little-endian) or "MM" (big-endian), then 42 in that order.
  if (tiff.size() < 8 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) return kAsStored;
  const TiffReader read(tiff, tiff[0] == 'M');
  if (read.U16(2) != 42) return kAsStored;
  const std::uint64_t ifd = read.U32(4);
  if (!read.Has(ifd, 2)) return kAsStored;
  const std::uint64_t entries = read.U16(static_cast<std::size_t>(ifd));
  for (std::uint64_t i = 0; i < entries; ++i) {
    // The entries follow the directory's two-byte count: with ifd 8, entry 2 starts at 8 + 2 + 24
    // = 34.
    const std::uint64_t entry = ifd + 2 + i * kEntryBytes;
    if (!read.Has(entry, kEntryBytes)) return kAsStored;
    const auto at = static_cast<std::size_t>(entry);
    if (read.U16(at) != kOrientationTag) continue;
    // One SHORT, held in the first two bytes of the value field.
    if (read.U16(at + 2) != kShortType || read.U32(at + 4) != 1) return kAsStored;
    // Read as 16 bits because a big-endian 6 read as 32 bits would come out as 0x60000.
    const std::uint32_t value = read.U16(at + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : kAsStored;
  }
  return kAsStored;
}

}  // namespace jpeg
