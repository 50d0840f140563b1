// What a JPEG file's marker segments say before its image data: the coding
// process, the frame's size and components, the Exif orientation, and
// whether the data ends as a JPEG does. A walk over bytes that the caller
// reads (from a file, from memory); nothing is decoded. The slideshow, the
// hosts and the page all look at images through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace jpeg {

struct Header {
  // Empty for a baseline, extended sequential (8-bit) or progressive JPEG;
  // otherwise what the data holds instead, as "a PNG image".
  std::string problem;
  // The first frame header's marker (0xC0 to 0xCF, SOFn); 0 when none was
  // reached.
  std::uint8_t frameMarker = 0;
  // From the first frame header, as stored; 0 where it leaves a side to a
  // later marker.
  int width = 0;
  int height = 0;
  int components = 0;  // 1 grey, 3 YCbCr, 4 CMYK or YCCK
  // The Exif orientation (1 to 8) of the first Exif APP1 segment ahead of
  // the frame header; 1 without one.
  int orientation = 1;
  // The data's last two bytes are an end-of-image marker (FF D9). A file
  // cut short lacks it, and players show it only in part.
  bool endsWithEoi = false;
};

// Reads up to out.size() bytes at offset into out; returns how many it read
// (fewer only at the end of the data).
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Walks the marker segments of `size` bytes from SOI to the first frame
// header (SOFn), reading only the few bytes of each segment's header (and
// the payload of an Exif segment), then the last two bytes.
Header ReadHeader(const ReadAt& read, std::uint64_t size);
Header ReadHeader(std::span<const std::uint8_t> data);

// Orientations 5 to 8 turn the picture a quarter: its upright width is the
// stored height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
inline int UprightWidth(const Header& header) {
  return SwapsSides(header.orientation) ? header.height : header.width;
}
inline int UprightHeight(const Header& header) {
  return SwapsSides(header.orientation) ? header.width : header.height;
}

}  // namespace jpeg
