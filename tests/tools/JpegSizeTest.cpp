#include "JpegSize.h"

#include <gtest/gtest.h>

#include "TestUtil.h"

using testutil::Hex;

namespace {

TEST(ReadJpegSize, FindsTheFrameHeader) {
  // SOI, APP0 of length 4, SOF0: length 11, precision 8, height 0x00F0, width 0x0140.
  EXPECT_EQ(ReadJpegSize(Hex("FF D8 | FF E0 00 04 AA BB | FF C0 00 0B 08 00 F0 01 40 03 01")).value().width, 320);
  EXPECT_EQ(ReadJpegSize(Hex("FF D8 | FF C2 00 0B 08 01 00 00 80 03 01")).value().height, 256);
  const struct {
    const char* bytes;
  } bad[] = {
      {""},
      {"FF D8"},
      {"00 00 FF C0 00 0B 08 00 F0 01 40"},             // no SOI
      {"FF D8 FF DA 00 02"},                            // scan before any frame
      {"FF D8 FF E0 FF FF"},                            // segment past the end
      {"FF D8 FF C0 00 0B 08 00 00 01 40 03 01"},       // zero height
      {"FF D8 FF C0 00 0B 08 00"},                      // truncated frame header
      {"FF D8 FF E0 00 01"},                            // impossible length
  };
  for (const auto& b : bad) EXPECT_FALSE(ReadJpegSize(Hex(b.bytes)).has_value()) << b.bytes;
}

}  // namespace
