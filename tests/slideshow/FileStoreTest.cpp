// The movie's store on disk and JPEG files as byte sources.
#include "slideshow/FileStore.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "swf/SwfBitmap.h"
#include "swf/SwfMovie.h"
#include "tests/MemorySource.h"
#include "tests/TestUtil.h"

using slideshow::FileStore;
using slideshow::JpegFile;
using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;

namespace {

// A 320 x 240 movie's 20-byte header with the sizes still open.
const Bytes kOpenHeader = testutil::Concat(
    {Hex("46 57 53 03 00 00 00 00"),
     testutil::Bits("01110|00000000000000|01100100000000|00000000000000|01001011000000"), Hex("00 0C 00 00")});

TEST(JpegFile, OnlyRegularFilesAreSources) {
  TempDir dir;
  testutil::WriteFile(dir / "a.jpg", "abc");
  const std::unique_ptr<JpegFile> jpeg = JpegFile::Open((dir / "a.jpg").c_str());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Size(), 3u);
  // Reading from offset 1 of a 3-byte file leaves 2 bytes for the 4-byte buffer, so the result is
  // the short count 2 and not a failure.
  std::uint8_t tail[4] = {};
  EXPECT_EQ(jpeg->ReadAt(1, tail), std::optional<std::size_t>(2));
  EXPECT_EQ(ToHex(tail, 2), "62 63");

  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer must not block; devices are not images either.
  for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero"),
                                  (dir / "missing.jpg").string(), std::string(), dir.Path().string()}) {
    EXPECT_EQ(JpegFile::Open(path.c_str()), nullptr) << path;
  }
  EXPECT_EQ(JpegFile::Open(nullptr), nullptr);
}

// Sources appended before and after the file opens: copied whole, and a
// source shorter than announced made up with zeros.
TEST(FileStore, SourcesAreCopiedAndShortOnesPaddedWithZeros) {
  TempDir dir;
  testutil::WriteFile(dir / "source", Hex("01 02 03"));
  // With openFirst false the store has no file yet and must hold what is appended until Open. Both
  // orders have to give the same bytes.
  for (const bool openFirst : {true, false}) {
    const std::u16string out = testutil::Utf16(dir / "out");
    FileStore store;
    if (openFirst) {
      ASSERT_TRUE(store.Open(out.c_str(), kOpenHeader));
    }
    store.Append(Hex("AA"));
    std::unique_ptr<JpegFile> jpeg = JpegFile::Open((dir / "source").c_str());
    store.AppendSource(*jpeg, 3);
    store.AppendSource(*jpeg, 5);  // the file has only 3 bytes
    // One byte of data announced as two: the store writes 04 and makes up the missing byte with
    // 00.
    testutil::MemorySource memory(Hex("04"), 2);
    store.AppendSource(memory, 2);
    if (!openFirst) {
      ASSERT_TRUE(store.Open(out.c_str(), kOpenHeader));
    }
    // 1 + 3 + 5 + 2 bytes, counted as announced, so the padding is included. The 20-byte header is
    // not.
    EXPECT_EQ(store.Size(), 11u);
    // Close gets the header again and the two end bytes, which follow the appended data: 20 + 11 +
    // 2 = 33 bytes in the file.
    store.Close(kOpenHeader, Hex("00 00"), true);
    const Bytes file = testutil::ReadFile(dir / "out");
    ASSERT_EQ(file.size(), 20u + 11 + 2) << openFirst;
    EXPECT_EQ(ToHex(file.data() + 20, 11), "AA 01 02 03 01 02 03 00 00 04 00") << openFirst;
  }
}

TEST(FileStore, ClearCutsTheOpenFileBackToItsHeader) {
  TempDir dir;
  FileStore store;
  ASSERT_TRUE(store.Open(testutil::Utf16(dir / "out").c_str(), kOpenHeader));
  store.Append(Hex("01 02 03"));
  // Drops the three bytes but keeps the file open, so the next Append lands at byte 20, right
  // after the header.
  store.Clear();
  store.Append(Hex("04"));
  EXPECT_EQ(store.Size(), 1u);
  store.Close(kOpenHeader, Hex("00 00"), true);
  EXPECT_EQ(ToHex(testutil::ReadFile(dir / "out")), ToHex(kOpenHeader) + " 04 00 00");
}

// A file that would pass the limit is given up at once: a source that would
// take it past is not read, nothing after it is written, and the path keeps
// what it held. Each row appends 4 plain bytes, a source of 4 and 1 plain
// byte to the 20-byte header; the end tag takes 2 more.
TEST(FileStore, FileThatWouldPassTheLimitIsGivenUpAtOnce) {
  const struct {
    std::uint64_t limit;
    bool kept;  // the file is written
    int reads;  // reads asked of the source
  } rows[] = {
      {20 + 4 + 4 + 1 + 2, true, 1},   // exactly the limit
      {20 + 4 + 4 + 1 + 1, false, 1},  // the end tag takes it past
      {20 + 4 + 4 - 1, false, 0},      // the source would take it past: not read
      {20 + 4 - 1, false, 0},          // the first bytes take it past
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.limit);
    TempDir dir;
    testutil::WriteFile(dir / "out", "old");
    FileStore store(row.limit);
    ASSERT_TRUE(store.Open(testutil::Utf16(dir / "out").c_str(), kOpenHeader));
    store.Append(Hex("AA AA AA AA"));
    testutil::MemorySource source(Hex("01 02 03 04"));
    store.AppendSource(source, 4);
    store.Append(Hex("BB"));
    store.Close(kOpenHeader, Hex("00 00"), true);
    EXPECT_EQ(source.Reads(), row.reads);
    const Bytes file = testutil::ReadFile(dir / "out");
    if (row.kept) {
      EXPECT_EQ(ToHex(file), ToHex(kOpenHeader) + " AA AA AA AA 01 02 03 04 BB 00 00");
    } else {
      EXPECT_EQ(file, (Bytes{'o', 'l', 'd'}));
    }
    EXPECT_TRUE(testutil::StrayOutputs(dir.Path()).empty());
  }
}

// A movie writing files through the store.
class FileMovieTest : public ::testing::Test {
 protected:
  std::u16string Out(const char* name = "out.swf") const { return testutil::Utf16(dir_ / name); }
  Bytes Written(const char* name = "out.swf") const { return testutil::ReadFile(dir_ / name); }
  // The tags in hex without the 20-byte header and the 2-byte end tag. The size check comes first
  // because size() - 22 is unsigned and would wrap on a shorter file.
  static std::string Tags(const Bytes& file) {
    return file.size() < 22 ? "(short file)" : ToHex(file.data() + 20, file.size() - 22);
  }
  // Declared before movie_ so that it is destroyed after it: the movie and its store are gone
  // before the directory is.
  TempDir dir_;
  SwfMovie movie_{std::make_unique<FileStore>()};
};

TEST_F(FileMovieTest, UncreatableFileLeavesTagsKept) {
  // This frame is added with no file open. It must survive the failed Create and the idle Close,
  // so that the later file holds two ShowFrame tags, 40 00 each.
  movie_.ShowFrame();
  EXPECT_EQ(movie_.Create(testutil::Utf16(dir_ / "missing" / "x.swf").c_str(), 320, 240, 12), 0);
  movie_.Close();  // no file open: nothing happens
  movie_.ShowFrame();
  ASSERT_EQ(movie_.Create(Out().c_str(), 320, 240, 12), 1);
  movie_.Close();
  EXPECT_EQ(Tags(Written()), "40 00 40 00");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(FileMovieTest, KeptTagsGoToTheNextFileEvenAtTheSamePath) {
  ASSERT_EQ(movie_.Create(Out("a.swf").c_str(), 320, 240, 12), 1);
  movie_.SetBackgroundColor({1, 2, 3});
  movie_.Close();
  ASSERT_EQ(movie_.Create(Out("b.swf").c_str(), 320, 240, 12), 1);
  movie_.Close();
  // Close writes the tags out without dropping them: b.swf gets the background colour that was set
  // while a.swf was open.
  EXPECT_EQ(Written("a.swf"), Written("b.swf"));
  movie_.ShowFrame();
  ASSERT_EQ(movie_.Create(Out("a.swf").c_str(), 320, 240, 12), 1);  // replaces the file it reads from
  movie_.RemoveObject(4);
  movie_.Close();
  // A short tag header is code * 64 + length, low byte first: colour is 9 * 64 + 3 = 0x0243. The
  // removal has code 28 in the long form, 0x073F, then a 4-byte length of 2 and the depth 4.
  EXPECT_EQ(Tags(Written("a.swf")), "43 02 01 02 03 40 00 3F 07 02 00 00 00 04 00");
  // The count's low byte: 8 bytes of signature, version and length, 8 of RECT (61 bits rounded up)
  // and 2 of frame rate come before it.
  EXPECT_EQ(Written("a.swf")[18], 1);  // frame count
}

TEST_F(FileMovieTest, StreamedBitmapIsTheHeldOne) {
  Bytes jpeg(70000);
  // The pattern repeats only every 256 bytes, so a lost, doubled or shifted piece shows unless it
  // is a multiple of 256 long.
  for (std::size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<std::uint8_t>(i * 31 + 7);
  testutil::WriteFile(dir_ / "a.jpg", jpeg);
  SwfBitmap held(3, JpegFile::Open((dir_ / "a.jpg").c_str()));
  const std::uint8_t* bytes = held.GetTagBytes();
  const Bytes expected(bytes, bytes + held.GetTagLength());
  ASSERT_EQ(expected.size(), jpeg.size() + 14);

  // A second bitmap with its own open file, so the bytes already built for held play no part in
  // what the movie writes.
  SwfBitmap streamed(3, JpegFile::Open((dir_ / "a.jpg").c_str()));
  ASSERT_EQ(movie_.Create(Out().c_str(), 320, 240, 12), 1);
  // With these arguments the bitmap is defined but not placed: the file's tags are exactly the one
  // definition.
  movie_.AddCharacter(&streamed, -1, false);
  movie_.Close();
  EXPECT_EQ(Tags(Written()), ToHex(expected));
}

TEST_F(FileMovieTest, FileThatCannotBeWrittenWholeLeavesTheOldOne) {
  // Limit the size of files this process may write, so that the write fails
  // part way (EFBIG) instead of raising SIGXFSZ.
  testutil::WriteFile(dir_ / "out.swf", "the old movie");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  struct rlimit small = saved;
  // Less than the 20-byte header, so not even that fits.
  small.rlim_cur = 16;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit is restored: an ASSERT that returned here
  // would leave the limit on for later tests. It is 1 even so, and the failure shows only in the
  // old file staying.
  const int created = movie_.Create(Out().c_str(), 320, 240, 12);
  movie_.ShowFrame();
  movie_.Close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(ToHex(Written()), ToHex(Hex("74 68 65 20 6F 6C 64 20 6D 6F 76 69 65")));
  EXPECT_TRUE(testutil::StrayOutputs(dir_.Path()).empty());
}

TEST_F(FileMovieTest, PathShowsTheOldFileUntilClose) {
  testutil::WriteFile(dir_ / "out.swf", "old");
  ASSERT_EQ(movie_.Create(Out().c_str(), 320, 240, 12), 1);
  movie_.ShowFrame();
  // The open movie is written elsewhere, so a reader of the path still gets the old bytes.
  EXPECT_EQ(Written(), (Bytes{'o', 'l', 'd'}));
  movie_.Close();
  EXPECT_EQ(Tags(Written()), "40 00");
  // A movie dropped before Close, or one the format cannot hold, leaves the
  // path as it was, and nothing beside it.
  {
    SwfMovie dropped(std::make_unique<FileStore>());
    ASSERT_EQ(dropped.Create(Out().c_str(), 100, 100, 12), 1);
  }
  // Forgets the ShowFrame kept from the first movie, so the loop below alone sets the number of
  // frames.
  movie_.Reset();
  ASSERT_EQ(movie_.Create(Out().c_str(), 320, 240, 12), 1);
  // One more than the header's 16-bit frame count can hold (65535), so Close must give the file
  // up.
  for (int i = 0; i < 65536; ++i) movie_.ShowFrame();
  movie_.Close();
  EXPECT_EQ(Tags(Written()), "40 00");
  // The single entry is out.swf.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

}  // namespace
