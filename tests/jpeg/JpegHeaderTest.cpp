/*
 * Checks how jpeg::ReadHeader walks the marker segments of a JPEG up to its frame header, and what
 * it reports on the way: size, components, frame marker, Exif orientation, a closing end-of-image
 * marker, or a problem text naming what the data is instead. Most tests pass a whole byte vector;
 * one passes a read callback with a total size, to measure how much is fetched.
 */
#include "jpeg/JpegHeader.h"

#include <gtest/gtest.h>

#include "tests/ExifBlock.h"
#include "tests/TestUtil.h"

using testutil::Hex;

namespace {

// A literal converts to string_view only up to its first NUL, so the GIF89a row below passes 7
// bytes. Data in which zero bytes matter goes through Hex instead.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The rows stop at the component count, before the component table their segments would go on
// with, so the reader must not insist on having the whole segment. A height of 0 is accepted
// without a problem, and callers have to expect it.
TEST(JpegHeader, ReadsTheFirstFrameHeader) {
  const struct {
    const char* bytes;
    int width, height, components;
  } rows[] = {
      // SOI | APP0 of length 4 | SOF0: length 11, precision 8, height 0x00F0, width 0x0140, 3 components
      {"FF D8 | FF E0 00 04 AA BB | FF C0 00 0B 08 00 F0 01 40 03", 320, 240, 3},
      // progressive, grey
      {"FF D8 | FF C2 00 0B 08 01 00 00 80 01", 128, 256, 1},
      // extended sequential, 8-bit, CMYK; fill bytes and a restart marker on the way
      {"FF D8 | FF FF FF D0 | FF C1 00 0E 08 00 10 00 20 04", 32, 16, 4},
      // the height left to a later DNL marker
      {"FF D8 | FF C0 00 0B 08 00 00 01 40 03", 320, 0, 3},
  };
  for (const auto& row : rows) {
    const jpeg::Header check = jpeg::ReadHeader(Hex(row.bytes));
    EXPECT_EQ(check.problem, "") << row.bytes;
    EXPECT_EQ(check.width, row.width) << row.bytes;
    EXPECT_EQ(check.height, row.height) << row.bytes;
    EXPECT_EQ(check.components, row.components) << row.bytes;
  }
}

// A signature alone doesn't always decide: the text row starting with BM must not be taken for a
// bitmap. A segment length counts its own two bytes, which makes 00 01 impossible, while FF FF is
// a valid length that merely runs past the data and so counts as truncation.
TEST(JpegHeader, NamesWhatItFindsInstead) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* problem;
  } rows[] = {
      {{}, "an empty file"},
      {Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52"), "a PNG image"},
      {Bytes("GIF89a\x01\x00\x01\x00"), "a GIF image"},
      {Bytes("GIF87a"), "a GIF image"},
      {Hex("52 49 46 46 24 00 00 00 57 45 42 50 56 50 38 20"), "a WebP image"},
      {Hex("42 4D 46 00 00 00 00 00 00 00 36 00 00 00"), "a BMP image"},
      {Hex("49 49 2A 00 08 00 00 00"), "a TIFF image"},
      {Bytes("slide1.jpg\nslide2.jpg\n"), "a text file"},
      {Bytes("BM is a text file too\r\n"), "a text file"},
      {Bytes("caf\xC3\xA9 cr\xC3"), "a text file"},  // UTF-8, the last sequence cut off
      {Hex("00 01 02 03"), "a file of unknown format (no JPEG start-of-image marker)"},
      {Hex("FF D8"), "a truncated JPEG (it ends before its frame header)"},
      {Hex("FF D8 FF E0 FF FF"), "a truncated JPEG (it ends before its frame header)"},
      {Hex("FF D8 FF C0 00 0B 08 00"), "a truncated JPEG (it ends before its frame header)"},
      {Hex("FF D8 FF DA 00 02"), "a damaged JPEG (no frame header before the image data)"},
      {Hex("FF D8 FF D9"), "a damaged JPEG (no frame header before the image data)"},
      {Hex("FF D8 FF E0 00 01"), "a damaged JPEG (a marker segment of impossible length)"},
      {Hex("FF D8 00 00"), "a damaged JPEG (no marker where one belongs)"},
      {Hex("FF D8 FF C3 00 0B 08 00 10 00 10 01"), "a lossless JPEG"},
      {Hex("FF D8 FF C6 00 0B 08 00 10 00 10 01"), "a hierarchical JPEG"},
      {Hex("FF D8 FF C9 00 0B 08 00 10 00 10 01"), "an arithmetic-coded JPEG"},
      {Hex("FF D8 FF C2 00 0B 0C 00 10 00 10 01"), "a 12-bit JPEG"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(jpeg::ReadHeader(row.bytes).problem, row.problem) << testing::PrintToString(row.bytes);
  }
}

TEST(JpegHeader, SkipsSegmentsWithoutReadingThem) {
  // An APP1 segment of 65533 bytes before the frame header: only the
  // segment headers and the first bytes of the file are read.
  std::vector<std::uint8_t> data = Hex("FF D8 FF E1 FF FF");
  // The length FF FF includes its own two bytes, already in data, so 65533 filler bytes follow and
  // the frame header starts at offset 65539.
  data.resize(data.size() + 0xFFFF - 2, 0xAB);
  const std::vector<std::uint8_t> frame = Hex("FF C0 00 0B 08 00 02 00 03 03");
  data.insert(data.end(), frame.begin(), frame.end());
  std::size_t bytesRead = 0;
  const jpeg::Header check = jpeg::ReadHeader(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        // Offsets at or past the end are tested first, because the unsigned subtraction would wrap
        // to a huge count. A short or zero count tells the reader that the data has ended.
        const std::size_t n = offset >= data.size() ? 0 : std::min<std::size_t>(out.size(), data.size() - offset);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
        bytesRead += n;
        return n;
      },
      data.size());
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.width, 3);
  // The data is 65549 bytes long, so fetching the APP1 filler would break this bound by far. Bytes
  // fetched twice count twice.
  EXPECT_LT(bytesRead, 600u);
}

// The two fields don't depend on the header being accepted: a lossless frame still reports its
// marker C3, and a lone FF D9 counts as ended. The end marker must be the last two bytes, so one
// trailing byte makes endsWithEoi false.
TEST(JpegHeader, NamesTheFrameMarkerAndTheEndOfImage) {
  const struct {
    const char* bytes;
    std::uint8_t marker;
    bool endsWithEoi;
  } rows[] = {
      {"FF D8 | FF C0 00 0B 08 00 10 00 10 01 | FF DA 00 02 11 22 | FF D9", 0xC0, true},
      {"FF D8 | FF C2 00 0B 08 00 10 00 10 01 | FF DA 00 02 11 22", 0xC2, false},  // cut short
      {"FF D8 | FF C1 00 0B 08 00 10 00 10 01 | FF D9 00", 0xC1, false},           // a byte past it
      {"FF D8 | FF C3 00 0B 08 00 10 00 10 01 | FF D9", 0xC3, true},               // refused, but ended
      {"FF D8 | FF E0 00 04 AA BB", 0, false},                                     // no frame header
      {"FF D9", 0, true},
  };
  for (const auto& row : rows) {
    const jpeg::Header header = jpeg::ReadHeader(Hex(row.bytes));
    EXPECT_EQ(header.frameMarker, row.marker) << row.bytes;
    EXPECT_EQ(header.endsWithEoi, row.endsWithEoi) << row.bytes;
  }
}

TEST(JpegHeader, ReadsTheOrientationOfTheFirstExifSegmentBeforeTheFrame) {
  const std::vector<std::uint8_t> plain = Hex("FF D8 | FF C0 00 0B 08 00 20 00 30 03 | FF D9");
  for (const bool bigEndian : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const jpeg::Header header =
          jpeg::ReadHeader(testutil::WithApp1(plain, testutil::OrientationPayload(orientation, bigEndian)));
      EXPECT_EQ(header.orientation, orientation) << bigEndian;
      EXPECT_EQ(header.width, 48);
      EXPECT_EQ(header.height, 32);
      // Orientations 5 to 8 involve a quarter turn, so the stored 48 x 32 becomes 32 x 48 upright;
      // width and height themselves stay as stored.
      EXPECT_EQ(jpeg::UprightWidth(header), orientation >= 5 ? 32 : 48);
      EXPECT_EQ(jpeg::UprightHeight(header), orientation >= 5 ? 48 : 32);
    }
  }
  // A second Exif segment does not count; one that is not Exif (XMP) is
  // passed over; none leaves the pixels as stored.
  const std::vector<std::uint8_t> twice = testutil::WithApp1(
      testutil::WithApp1(plain, testutil::OrientationPayload(8, false)), testutil::OrientationPayload(6, true));
  // The outer WithApp1 call puts its segment ahead of the one already there, so 6 comes first and
  // wins over 8.
  EXPECT_EQ(jpeg::ReadHeader(twice).orientation, 6);
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  std::vector<std::uint8_t> xmpPayload(xmp.begin(), xmp.end());
  xmpPayload.push_back(0);
  EXPECT_EQ(jpeg::ReadHeader(testutil::WithApp1(plain, xmpPayload)).orientation, 1);
  EXPECT_EQ(jpeg::ReadHeader(plain).orientation, 1);
  // An Exif segment whose length runs past the data: as stored.
  std::vector<std::uint8_t> cut = testutil::WithApp1(plain, testutil::OrientationPayload(6, false));
  // Leaves SOI (2 bytes), the APP1 marker and length (4) and 14 payload bytes, enough for the Exif
  // identifier and TIFF header but not for IFD0.
  cut.resize(20);
  EXPECT_EQ(jpeg::ReadHeader(cut).orientation, 1);
}

}  // namespace
