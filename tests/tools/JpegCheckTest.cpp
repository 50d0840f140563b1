#include "tools/JpegCheck.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/TestUtil.h"

using testutil::Hex;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CheckJpeg, ReadsTheFirstFrameHeader) {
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
    const cli::JpegCheck check = cli::CheckJpeg(Hex(row.bytes));
    EXPECT_EQ(check.problem, "") << row.bytes;
    EXPECT_EQ(check.width, row.width) << row.bytes;
    EXPECT_EQ(check.height, row.height) << row.bytes;
    EXPECT_EQ(check.components, row.components) << row.bytes;
  }
}

TEST(CheckJpeg, NamesWhatItFindsInstead) {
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
    EXPECT_EQ(cli::CheckJpeg(row.bytes).problem, row.problem) << testing::PrintToString(row.bytes);
  }
}

TEST(CheckJpeg, SkipsSegmentsWithoutReadingThem) {
  // An APP1 segment of 65533 bytes before the frame header: only the
  // segment headers and the first bytes of the file are read.
  std::vector<std::uint8_t> data = Hex("FF D8 FF E1 FF FF");
  data.resize(data.size() + 0xFFFF - 2, 0xAB);
  const std::vector<std::uint8_t> frame = Hex("FF C0 00 0B 08 00 02 00 03 03");
  data.insert(data.end(), frame.begin(), frame.end());
  std::size_t bytesRead = 0;
  const cli::JpegCheck check = cli::CheckJpeg([&](std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::size_t n = offset >= data.size() ? 0 : std::min<std::size_t>(out.size(), data.size() - offset);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
    bytesRead += n;
    return n;
  });
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.width, 3);
  EXPECT_LT(bytesRead, 600u);
}

TEST(CheckJpegFile, FindsWhatTheBytesShowWhereverTheFrameHeaderLies) {
  // The file's first bytes are read at once, the rest only when needed: a
  // frame header before, across and past that first read, and files that
  // end inside it, read from disk, as their bytes in memory are.
  testutil::TempDir dir;
  const std::vector<std::uint8_t> frame = Hex("FF C0 00 0B 08 00 02 00 03 03");
  std::vector<std::vector<std::uint8_t>> files = {{}, Hex("FF D8"), Hex("89 50 4E 47 0D 0A 1A 0A")};
  for (const std::size_t app : {0, 100, 4080, 4086, 4090, 4100, 9000}) {
    std::vector<std::uint8_t> data = Hex("FF D8");
    if (app > 0) {
      const std::vector<std::uint8_t> header = {0xFF, 0xE1, static_cast<std::uint8_t>((app + 2) >> 8),
                                                static_cast<std::uint8_t>(app + 2)};
      data.insert(data.end(), header.begin(), header.end());
      data.resize(data.size() + app, 0xAB);
    }
    data.insert(data.end(), frame.begin(), frame.end());
    files.push_back(data);
    data.resize(data.size() - 3);  // cut inside the frame header
    files.push_back(data);
  }
  for (const std::vector<std::uint8_t>& data : files) {
    SCOPED_TRACE(data.size());
    testutil::WriteFile(dir / "image.jpg", data);
    const cli::JpegCheck fromFile = cli::CheckJpegFile((dir / "image.jpg").string());
    const cli::JpegCheck fromMemory = cli::CheckJpeg(data);
    EXPECT_EQ(fromFile.problem, fromMemory.problem);
    EXPECT_EQ(fromFile.width, fromMemory.width);
    EXPECT_EQ(fromFile.height, fromMemory.height);
    EXPECT_EQ(fromFile.components, fromMemory.components);
  }
  // What cannot be read says why, from the one open.
#if defined(_WIN32)
  EXPECT_NE(cli::CheckJpegFile((dir / "missing.jpg").string()).unreadable, "");
#else
  EXPECT_EQ(cli::CheckJpegFile((dir / "missing.jpg").string()).unreadable, std::strerror(ENOENT));
#endif
  EXPECT_EQ(cli::CheckJpegFile(dir.Path().string()).unreadable, "not a regular file");
  const cli::JpegCheck readable = cli::CheckJpegFile((dir / "image.jpg").string());
  EXPECT_EQ(readable.unreadable, "");
  EXPECT_NE(readable.problem, "");
}

}  // namespace
