// The two headers in front of a 24-bit bottom-up BMP file's pixels.
#pragma once

#include <cstdint>

#include <inkplate.h>

#include "bytes/ByteWriter.h"

namespace textrender {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelOffset = INKPLATE_BMP_HEADER_BYTES;
static_assert(kPixelOffset == kFileHeaderBytes + kInfoHeaderBytes);

// BITMAPFILEHEADER for pixelBytes of pixel data right after the headers.
void WriteFileHeader(bytes::ByteWriter& out, std::uint32_t pixelBytes);

// BITMAPINFOHEADER: 24 bits per pixel, no compression, a positive height
// (rows bottom first).
void WriteInfoHeader(bytes::ByteWriter& out, std::int32_t width, std::int32_t height,
                     std::uint32_t pixelBytes);

}  // namespace textrender
