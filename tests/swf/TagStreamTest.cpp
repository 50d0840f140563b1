/*
 * Checks that a tag stream yields the same bytes however it is fed. Expected output is spelled out
 * in hex or taken from a bitmap's in-memory tag, then compared with what reached a file in a
 * temporary directory. Each comparison of a written file first releases the output handle, so
 * buffered bytes are on disk before the read.
 */
#include "TagStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SwfBitmap.h"
#include "TestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;

namespace {

platform::File Open(const std::filesystem::path& path, const char* mode) {
  return platform::OpenFile(testutil::Utf16(path).c_str(), mode);
}

TEST(TagStream, FilesAreCopiedAndShortOnesPaddedWithZeros) {
  TempDir dir;
  testutil::WriteFile(dir / "source", Hex("01 02 03"));
  const platform::File source = Open(dir / "source", "rb");
  // Attaching first or last must give the same file: in the second pass the appends precede any
  // output. Size is 1 + 3 + 5 = 9 both times, and the second AppendFile starts again at the
  // source's first byte.
  for (const bool attached : {true, false}) {
    TagStream tags;
    platform::File out = Open(dir / "out", "wb");
    if (attached) tags.Attach(out.get());
    tags.Append(Hex("AA"));
    tags.AppendFile(source.get(), 3);
    tags.AppendFile(source.get(), 5);  // the file has only 3 bytes
    if (!attached) tags.Attach(out.get());
    EXPECT_EQ(tags.Size(), 9u);
    EXPECT_FALSE(tags.Failed());
    out.reset();
    EXPECT_EQ(ToHex(testutil::ReadFile(dir / "out")), "AA 01 02 03 01 02 03 00 00") << attached;
  }
}

TEST(TagStream, ClearCutsTheAttachedFileBack) {
  TempDir dir;
  platform::File out = Open(dir / "out", "wb");
  // Written before Attach, so Clear must cut back to offset 4, not 0, and Size leaves these bytes
  // out.
  std::fputs("HEAD", out.get());
  TagStream tags;
  tags.Attach(out.get());
  tags.Append(Hex("01 02 03"));
  tags.Clear();
  tags.Append(Hex("04"));
  EXPECT_EQ(tags.Size(), 1u);
  out.reset();
  EXPECT_EQ(ToHex(testutil::ReadFile(dir / "out")), "48 45 41 44 04");
}

TEST(SwfBitmap, StreamsTheSameBytesItWouldHold) {
  TempDir dir;
  Bytes jpeg(70000);
  // Values run 7, 38, 69 and repeat only after 256 bytes, so a dropped byte shows.
  for (std::size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<std::uint8_t>(i * 31 + 7);
  testutil::WriteFile(dir / "a.jpg", jpeg);

  SwfBitmap held(3, (dir / "a.jpg").c_str());
  const std::uint8_t* bytes = held.GetTagBytes();
  const Bytes expected(bytes, bytes + held.GetTagLength());

  SwfBitmap streamed(3, (dir / "a.jpg").c_str());
  platform::File out = Open(dir / "out", "wb");
  TagStream tags;
  tags.Attach(out.get());
  streamed.AppendTagTo(tags);
  out.reset();
  EXPECT_EQ(testutil::ReadFile(dir / "out"), expected);
  EXPECT_EQ(expected.size(), jpeg.size() + 14);
}

TEST(SwfBitmap, SpecialFilesGiveAnEmptyBitmap) {
  TempDir dir;
  // Named so that the pointer in the loop's list stays valid.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer must not block; devices are not images either.
  for (const char* path : {fifo.c_str(), "/dev/null", "/dev/zero"}) {
    SwfBitmap bitmap(1, path);
    EXPECT_EQ(bitmap.GetTagLength(), 0) << path;
    EXPECT_EQ(bitmap.GetTagBytes(), nullptr) << path;
  }
}

}  // namespace
