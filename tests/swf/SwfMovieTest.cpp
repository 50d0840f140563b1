#include "SwfMovie.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "TestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;

namespace {

// The 320 x 240 frame: twips 0, 6400, 0, 4800 with Nbits 14.
constexpr const char* kRect320x240 = "70 00 0C 80 00 00 96 00";

class SwfMovieTest : public ::testing::Test {
 protected:
  std::u16string Out(const char* name = "out.swf") const { return testutil::Wide(dir_ / name); }
  Bytes Written(const char* name = "out.swf") const { return testutil::ReadFile(dir_ / name); }
  // The tag stream of a file written at 320 x 240: what follows the 20-byte
  // header, without the End tag.
  static std::string Tags(const Bytes& file) {
    if (file.size() < 22) return "(short file)";
    return ToHex(file.data() + 20, file.size() - 22);
  }
  TempDir dir_;
};

TEST_F(SwfMovieTest, EmptyMovieIsHeaderAndEndTag) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 25), 1);
  movie.Close();
  // 14 + R = 22 bytes: FWS, version 3, length 22, RECT, rate 25.0, 0 frames, End.
  EXPECT_EQ(ToHex(Written()),
            ToHex(Hex(std::string("46 57 53 03 16 00 00 00 ") + kRect320x240 + " 00 19 00 00 00 00")));
}

TEST_F(SwfMovieTest, ControlTagsAppendTheirBytes) {
  const struct {
    void (*append)(SwfMovie&);
    const char* expected;
  } cases[] = {
      {[](SwfMovie& m) { m.SetBackgroundColor({0x11, 0x22, 0x33}); }, "43 02 11 22 33"},
      {[](SwfMovie& m) { m.AddFrameLabel("a"); }, "FF 0A 02 00 00 00 61 00"},
      {[](SwfMovie& m) { m.AddFrameLabel(""); }, "FF 0A 01 00 00 00 00"},
      {[](SwfMovie& m) { m.AddFrameLabel(nullptr); }, ""},
      {[](SwfMovie& m) { m.RemoveObject(5); }, "3F 07 02 00 00 00 05 00"},
      {[](SwfMovie& m) { m.RemoveObject(65537); }, "3F 07 02 00 00 00 01 00"},
      {[](SwfMovie& m) { m.RemoveObject(-1); }, "3F 07 02 00 00 00 FF FF"},
      {[](SwfMovie& m) { m.ShowFrame(); }, "40 00"},
  };
  for (const auto& c : cases) {
    SwfMovie movie;
    ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
    c.append(movie);
    movie.Close();
    EXPECT_EQ(Tags(Written()), ToHex(Hex(c.expected)));
  }
}

TEST_F(SwfMovieTest, FrameCountAndFileLengthFollowTheTags) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
  for (int i = 0; i < 3; ++i) movie.ShowFrame();
  EXPECT_EQ(movie.GetFrameCount(), 3);
  movie.Close();
  const Bytes file = Written();
  ASSERT_EQ(file.size(), 28u);
  EXPECT_EQ(ToHex(file), ToHex(Hex(std::string("46 57 53 03 1C 00 00 00 ") + kRect320x240 +
                                   " 00 0C 03 00 | 40 00 40 00 40 00 | 00 00")));
}

TEST_F(SwfMovieTest, MoreFramesThanTheCountHoldsLeaveTheOldFile) {
  // 65,535 frames fit the 16-bit count; one more would wrap it, so the file
  // at the path stays as it was.
  testutil::WriteFile(dir_ / "out.swf", "old");
  for (const int frames : {65536, 65535}) {
    SwfMovie movie;
    ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
    for (int i = 0; i < frames; ++i) movie.ShowFrame();
    EXPECT_EQ(movie.GetFrameCount(), static_cast<std::uint64_t>(frames));
    movie.Close();
    const Bytes file = Written();
    ASSERT_EQ(file.size(), frames == 65535 ? 22u + 2 * 65535 : 3u) << frames;
    if (frames == 65535) {
      EXPECT_EQ(ToHex(file.data() + 18, 2), "FF FF");  // frame count
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

TEST_F(SwfMovieTest, TagsBeforeCreateAndAfterFailedCreateStay) {
  SwfMovie movie;
  movie.ShowFrame();  // before any Create
  EXPECT_EQ(movie.Create(testutil::Wide(dir_ / "missing" / "x.swf").c_str(), 320, 240, 12), 0);
  movie.Close();  // no file open: nothing happens
  movie.ShowFrame();
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
  movie.Close();
  EXPECT_EQ(Tags(Written()), "40 00 40 00");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(SwfMovieTest, SecondCreateWhileOpenChangesNothing) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out("first.swf").c_str(), 320, 240, 12), 1);
  EXPECT_EQ(movie.Create(Out("second.swf").c_str(), 100, 100, 30), 0);
  movie.Close();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "second.swf"));
  const Bytes file = Written("first.swf");
  ASSERT_EQ(file.size(), 22u);
  EXPECT_EQ(ToHex(file.data() + 8, 10), ToHex(Hex(std::string(kRect320x240) + " 00 0C")));
}

TEST_F(SwfMovieTest, CloseWithoutResetWritesTheTagsAgain) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out("a.swf").c_str(), 320, 240, 12), 1);
  movie.ShowFrame();
  movie.Close();
  ASSERT_EQ(movie.Create(Out("b.swf").c_str(), 320, 240, 12), 1);
  movie.Close();
  EXPECT_EQ(Written("a.swf"), Written("b.swf"));
}

TEST_F(SwfMovieTest, CloseAndCreateTheSamePathAgain) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.Close();
  movie.ShowFrame();  // after Close, before the next Create
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);  // replaces the first file
  movie.RemoveObject(4);
  movie.Close();
  EXPECT_EQ(Tags(Written()), "43 02 01 02 03 40 00 3F 07 02 00 00 00 04 00");
  EXPECT_EQ(Written()[18], 1);  // frame count
}

TEST_F(SwfMovieTest, ResetWhileOpenKeepsOnlyLaterTags) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.ShowFrame();
  movie.Reset();
  movie.RemoveObject(2);
  movie.Close();
  const Bytes file = Written();
  EXPECT_EQ(Tags(file), "3F 07 02 00 00 00 02 00");
  EXPECT_EQ(file.size(), 30u);
  EXPECT_EQ(file[4], 30);  // file length
  EXPECT_EQ(file[18], 0);  // frame count
}

TEST_F(SwfMovieTest, ResetStartsAnEmptyMovie) {
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out("a.swf").c_str(), 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.ShowFrame();
  movie.Close();
  movie.Reset();
  EXPECT_EQ(movie.GetFrameCount(), 0);
  ASSERT_EQ(movie.Create(Out("b.swf").c_str(), 320, 240, 12), 1);
  movie.RemoveObject(2);
  movie.Close();
  movie.Reset();
  const Bytes second = Written("b.swf");
  EXPECT_EQ(Tags(second), "3F 07 02 00 00 00 02 00");
  EXPECT_EQ(second[18], 0);  // frame count
}

TEST_F(SwfMovieTest, FileThatCannotBeWrittenWholeLeavesTheOldOne) {
  // Limit the size of files this process may write, so that the write fails
  // part way (EFBIG) instead of raising SIGXFSZ.
  testutil::WriteFile(dir_ / "out.swf", "the old movie");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 16;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  SwfMovie movie;
  const int created = movie.Create(Out().c_str(), 320, 240, 12);
  movie.ShowFrame();
  movie.Close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(testutil::ReadFile(dir_ / "out.swf"), Hex("74 68 65 20 6F 6C 64 20 6D 6F 76 69 65"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);  // no new file left
}

TEST_F(SwfMovieTest, PathShowsTheOldFileUntilClose) {
  testutil::WriteFile(dir_ / "out.swf", "old");
  SwfMovie movie;
  ASSERT_EQ(movie.Create(Out().c_str(), 320, 240, 12), 1);
  movie.ShowFrame();
  EXPECT_EQ(Written(), (Bytes{'o', 'l', 'd'}));
  movie.Close();
  EXPECT_EQ(Tags(Written()), "40 00");
  // A movie dropped before Close leaves the path as it was, and nothing beside it.
  {
    SwfMovie dropped;
    ASSERT_EQ(dropped.Create(Out().c_str(), 100, 100, 12), 1);
  }
  EXPECT_EQ(Tags(Written()), "40 00");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

}  // namespace
