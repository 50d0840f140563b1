#include "tools/JpegCheck.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/Host.h"
#include "tests/TestUtil.h"

using testutil::Hex;

namespace {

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
    const jpeg::Header fromMemory = jpeg::ReadHeader(data);
    EXPECT_EQ(fromFile.header.problem, fromMemory.problem);
    EXPECT_EQ(fromFile.header.width, fromMemory.width);
    EXPECT_EQ(fromFile.header.height, fromMemory.height);
    EXPECT_EQ(fromFile.header.components, fromMemory.components);
    EXPECT_EQ(fromFile.header.endsWithEoi, fromMemory.endsWithEoi);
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
  EXPECT_NE(readable.header.problem, "");
}

TEST(CheckJpegFile, KeepsTheFileItOpenedWhenAskedAndDescriptorsAreToSpare) {
  // The file checked is the one a show copies: the same file, not one
  // opened again by its path.
  testutil::TempDir dir;
  testutil::WriteFile(dir / "image.jpg", Hex("FF D8 FF C0 00 0B 08 00 02 00 03 01 01 11 00 FF D9"));
  const cli::JpegCheck check = cli::CheckJpegFile((dir / "image.jpg").string(), true);
  EXPECT_EQ(check.header.problem, "");
  ASSERT_TRUE(check.file);
  EXPECT_TRUE(platform::MayKeepOpen(check.file.get()));
  EXPECT_EQ(platform::InfoOf(check.file.get()), check.stamp);
  EXPECT_FALSE(platform::MayKeepOpen(nullptr));
  EXPECT_FALSE(cli::CheckJpegFile((dir / "missing.jpg").string(), true).file);
  EXPECT_FALSE(cli::CheckJpegFile((dir / "image.jpg").string()).file);  // not asked
}

}  // namespace
