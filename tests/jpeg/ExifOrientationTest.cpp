/*
 * Checks that jpeg::ExifOrientation reads a value from 1 to 8 out of an Exif payload and falls
 * back to 1 when it can't. Some payloads come from the testutil builders, others are spelled out
 * byte by byte, so a mistake shared by builder and reader still shows.
 */
#include "jpeg/ExifOrientation.h"

#include <gtest/gtest.h>

#include "tests/ExifBlock.h"
#include "tests/TestUtil.h"

using testutil::Hex;

namespace {

TEST(ExifOrientation, ReadsEveryValueInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      EXPECT_EQ(jpeg::ExifOrientation(testutil::OrientationPayload(orientation, bigEndian)), orientation) << bigEndian;
    }
  }
}

// Offsets count from the byte order mark, not from the payload's start: in the last row 0x0A is
// the 8 header bytes plus AA BB. That row stops right after its entry, so the next-IFD offset must
// not be required.
TEST(ExifOrientation, ByHandInBothOrders) {
  const struct {
    const char* bytes;
    int orientation;
  } rows[] = {
      // "Exif\0\0" | II 42 | IFD0 at 8 | 1 entry | 0112 SHORT 1 value 6 | next IFD 0
      {"45 78 69 66 00 00 | 49 49 2A 00 | 08 00 00 00 | 01 00 | 12 01 03 00 01 00 00 00 06 00 00 00 "
       "| 00 00 00 00",
       6},
      {"45 78 69 66 00 00 | 4D 4D 00 2A | 00 00 00 08 | 00 01 | 01 12 00 03 00 00 00 01 00 08 00 00 "
       "| 00 00 00 00",
       8},
      // IFD0 further on, after padding bytes
      {"45 78 69 66 00 00 | 4D 4D 00 2A | 00 00 00 0A | AA BB | 00 01 | 01 12 00 03 00 00 00 01 00 03 "
       "00 00",
       3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(jpeg::ExifOrientation(Hex(row.bytes)), row.orientation) << row.bytes;
  }
}

// The result 1 means upright as well as unreadable. In the 0x0106 row the value is stored as 06
// 01, so a reader taking just its first byte would wrongly answer 6.
TEST(ExifOrientation, AnythingElseIsAsStored) {
  using testutil::ExifPayload;
  std::vector<std::uint8_t> cutEntry = testutil::OrientationPayload(6, false);
  // Keeps 34 bytes: identifier, TIFF header, entry count, one whole 12-byte entry and half of the
  // next.
  cutEntry.resize(6 + 8 + 2 + 12 + 6);  // inside the orientation entry
  const struct {
    const char* what;
    std::vector<std::uint8_t> payload;
  } rows[] = {
      {"empty", {}},
      {"not Exif", Hex("45 78 69 67 00 00 49 49 2A 00 08 00 00 00 00 00")},
      {"no TIFF header", Hex("45 78 69 66 00 00")},
      {"mixed byte order", Hex("45 78 69 66 00 00 49 4D 2A 00 08 00 00 00 00 00")},
      {"not 42", Hex("45 78 69 66 00 00 49 49 2B 00 08 00 00 00 00 00")},
      {"IFD0 past the end", Hex("45 78 69 66 00 00 49 49 2A 00 FF FF FF FF")},
      {"IFD0 at the last byte", Hex("45 78 69 66 00 00 49 49 2A 00 08 00 00 00 01")},
      {"entries past the end", Hex("45 78 69 66 00 00 49 49 2A 00 08 00 00 00 FF FF 12 01")},
      {"cut inside the entry", cutEntry},
      {"no orientation tag", ExifPayload({{0x0110, 2, 4, 0}}, false)},
      {"value 0", testutil::OrientationPayload(0, true)},
      {"value 9", testutil::OrientationPayload(9, false)},
      {"value 0x0106", testutil::OrientationPayload(0x0106, false)},
      {"a LONG", ExifPayload({{0x0112, 4, 1, 6}}, false)},
      {"two values", ExifPayload({{0x0112, 3, 2, 6}}, true)},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(jpeg::ExifOrientation(row.payload), 1) << row.what;
  }
}

}  // namespace
