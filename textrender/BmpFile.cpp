/*
 * Appends the 54 bytes in front of a 24-bit BMP's pixels to the caller's writer, field by field.
 * The order of the writes is the file's layout, so the file header goes first, then the info
 * header, both given the same pixelBytes.
 */
#include "textrender/BmpFile.h"

namespace textrender {

void WriteFileHeader(bytes::ByteWriter& out, std::uint32_t pixelBytes) {
  out.U16(0x4D42);                     // bfType "BM"
  // For 320 by 200 pixels, rows of 960 bytes make 192000, and the size is 192054.
  out.U32(kPixelOffset + pixelBytes);  // bfSize
  out.U16(0);                          // bfReserved1
  out.U16(0);                          // bfReserved2
  out.U32(kPixelOffset);               // bfOffBits
}

void WriteInfoHeader(bytes::ByteWriter& out, std::int32_t width, std::int32_t height,
                     std::uint32_t pixelBytes) {
  out.U32(kInfoHeaderBytes);                    // biSize
  out.U32(static_cast<std::uint32_t>(width));   // biWidth
  out.U32(static_cast<std::uint32_t>(height));  // biHeight
  out.U16(1);                                   // biPlanes
  out.U16(24);                                  // biBitCount
  out.U32(0);                                   // biCompression BI_RGB
  out.U32(pixelBytes);                          // biSizeImage
  out.U32(0);                                   // biXPelsPerMeter
  out.U32(0);                                   // biYPelsPerMeter
  out.U32(0);                                   // biClrUsed
  out.U32(0);                                   // biClrImportant
}

}  // namespace textrender
