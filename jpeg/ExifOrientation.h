// The orientation a camera stored beside its photo: which way up the pixels
// are meant to be seen. Read from the Exif block of a JPEG's APP1 segment.
#pragma once

#include <cstdint>
#include <span>

namespace jpeg {

// The orientation tag (0x0112) of the first image file directory of an APP1
// segment's payload (the bytes after its length field, from "Exif\0\0" on),
// in either byte order: 1 to 8 as the tag says, or 1 (as stored) when the
// payload is no Exif block, holds no such tag, or is malformed.
int ExifOrientation(std::span<const std::uint8_t> payload);

}  // namespace jpeg
