/*
 * Checks the complete file bytes that SwfMovie produces, using a store that keeps the file in
 * memory. Create opens a file with its frame size and rate, the tag calls append to a stream held
 * by the movie, and Close hands over header, tags and End tag. The stream and the frame count
 * outlive Close and are dropped by Reset, so several tests vary the order of Create, Close and
 * Reset around the tag calls. Expected files are built on a 320 x 240 frame, which fixes the
 * header at 20 bytes.
 */
#include "swf/SwfMovie.h"

#include <gtest/gtest.h>

#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Bytes;
using testutil::Concat;
using testutil::Hex;
using testutil::ToHex;

namespace {

// The 320 x 240 frame: twips 0, 6400, 0, 4800 with Nbits 14.
const Bytes kRect320x240 = Bits("01110|00000000000000|01100100000000|00000000000000|01001011000000");

// A movie whose store keeps the file in memory.
class SwfMovieTest : public ::testing::Test {
 protected:
  // A new movie with an empty store.
  void SetUp() override {
    // The raw pointer has to be taken before the move, since the movie owns the store afterwards.
    // Tests that loop over cases call SetUp again to replace both, which destroys the previous
    // movie and its store.
    auto store = std::make_unique<swf::MemoryStore>();
    store_ = store.get();
    movie_ = std::make_unique<SwfMovie>(std::move(store));
  }
  SwfMovie& Movie() { return *movie_; }
  // This is a reference into the store, so a test that needs the bytes after a later Close or
  // TakeFile has to copy them.
  const Bytes& Written() const { return store_->File(); }
  // The tag stream of a file written at 320 x 240: what follows the 20-byte
  // header, without the End tag.
  static std::string Tags(const Bytes& file) {
    // The RECT here takes 5 + 4 x 14 = 61 bits, so 8 bytes, and the header 8 + 8 + 4 = 20. With
    // the 2-byte End tag, 22 is the smallest complete file, and it yields an empty string. Other
    // frame sizes can have another RECT length, so these offsets do not carry over.
    if (file.size() < 22) return "(short file)";
    return ToHex(file.data() + 20, file.size() - 22);
  }

  // Not owned: it points into the store held by movie_ and is valid as long as that movie lives.
  swf::MemoryStore* store_ = nullptr;
  std::unique_ptr<SwfMovie> movie_;
};

TEST(SwfMovieEncoding, HeaderFields) {
  const struct {
    float width, height;
    // The rate is 8.8 fixed point stored low byte first, so 0x1900 is 25.0 and appears as 00 19.
    std::uint16_t rate, frames;
    std::uint32_t length;
    Bytes expected;  // signature, version, length | RECT | rate, count
  } cases[] = {
      {320, 240, 0x1900, 0, 22, Concat({Hex("46 57 53 | 03 | 16 00 00 00"), kRect320x240, Hex("00 19 | 00 00")})},
      {1, 1, 0x0C00, 258, 0x01020304,
       Concat({Hex("46 57 53 | 03 | 04 03 02 01"), Bits("00110|000000|010100|000000|010100"), Hex("00 0C | 02 01")})},
      {0, 0, 0xFF00, 65535, 0,
       Concat({Hex("46 57 53 | 03 | 00 00 00 00"), Bits("00001|0|0|0|0"), Hex("00 FF | FF FF")})},
  };
  for (const auto& c : cases) {
    SwfRect frame;
    frame.Set(0, 0, c.width, c.height);
    // The length is written as given, not computed from the content, which is why 0 and 0x01020304
    // both pass through.
    EXPECT_EQ(ToHex(SwfMovie::EncodeHeader(3, c.length, frame, c.rate, c.frames)), ToHex(c.expected));
  }
  EXPECT_EQ(ToHex(SwfMovie::EncodeEnd()), "00 00");
}

TEST_F(SwfMovieTest, EmptyMovieIsHeaderAndEndTag) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 25), 1);
  movie.Close();
  // 14 + R = 22 bytes: FWS, version 3, length 22, RECT, rate 25.0, 0 frames, End.
  EXPECT_EQ(ToHex(Written()),
            ToHex(Concat({Hex("46 57 53 03 16 00 00 00"), kRect320x240, Hex("00 19 00 00 | 00 00")})));
}

TEST_F(SwfMovieTest, TheFileIsHandedOverWhole) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 25), 1);
  movie.ShowFrame();
  movie.Close();
  // A copy, because TakeFile empties the store that Written refers to.
  const Bytes written = Written();
  ASSERT_EQ(written.size(), 24u);
  EXPECT_EQ(ToHex(store_->TakeFile()), ToHex(written));
  EXPECT_TRUE(Written().empty());
  // The tags stay, for the next file.
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 25), 1);
  movie.Close();
  EXPECT_EQ(ToHex(Written()), ToHex(written));
}

TEST_F(SwfMovieTest, ControlTagsAppendTheirBytes) {
  const struct {
    // Captureless lambdas convert to this plain function pointer, so each row carries its own
    // call.
    void (*append)(SwfMovie&);
    // The first two bytes are a little-endian word holding code x 64 + length: 43 02 is 0x0243,
    // code 9 with 3 bytes. A length of 63, as in 3F 07, means that a 32-bit length follows; labels
    // and removals use that form even for tiny bodies. Depths keep their low 16 bits, so 65537
    // becomes 1. A null label adds no tag, while an empty one adds just its terminator.
    const char* expected;
  } cases[] = {
      {[](SwfMovie& m) {
         m.SetBackgroundColor({0x11, 0x22, 0x33});
       },
       "43 02 11 22 33"},
      {[](SwfMovie& m) { m.AddFrameLabel("a"); }, "FF 0A 02 00 00 00 61 00"},
      {[](SwfMovie& m) { m.AddFrameLabel(""); }, "FF 0A 01 00 00 00 00"},
      {[](SwfMovie& m) { m.AddFrameLabel(nullptr); }, ""},
      {[](SwfMovie& m) { m.RemoveObject(5); }, "3F 07 02 00 00 00 05 00"},
      {[](SwfMovie& m) { m.RemoveObject(65537); }, "3F 07 02 00 00 00 01 00"},
      {[](SwfMovie& m) { m.RemoveObject(-1); }, "3F 07 02 00 00 00 FF FF"},
      {[](SwfMovie& m) { m.ShowFrame(); }, "40 00"},
  };
  for (const auto& c : cases) {
    // Without a new movie, the tags of the earlier rows would still be in the stream.
    SwfMovieTest::SetUp();
    ASSERT_EQ(Movie().Create(u"out.swf", 320, 240, 12), 1);
    c.append(Movie());
    Movie().Close();
    EXPECT_EQ(Tags(Written()), ToHex(Hex(c.expected)));
  }
}

TEST_F(SwfMovieTest, FrameCountAndFileLengthFollowTheTags) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 12), 1);
  for (int i = 0; i < 3; ++i) movie.ShowFrame();
  EXPECT_EQ(movie.GetFrameCount(), 3);
  movie.Close();
  ASSERT_EQ(Written().size(), 28u);
  EXPECT_EQ(
      ToHex(Written()),
      ToHex(Concat({Hex("46 57 53 03 1C 00 00 00"), kRect320x240, Hex("00 0C 03 00 | 40 00 40 00 40 00 | 00 00")})));
}

TEST_F(SwfMovieTest, MoreFramesThanTheCountHoldsWriteNoFile) {
  // 65,535 frames fit the 16-bit count; one more would wrap it.
  for (const int frames : {65535, 65536}) {
    SwfMovieTest::SetUp();
    ASSERT_EQ(Movie().Create(u"out.swf", 320, 240, 12), 1);
    for (int i = 0; i < frames; ++i) Movie().ShowFrame();
    // The movie's own counter goes past 16 bits; the limit applies when Close writes the file.
    EXPECT_EQ(Movie().GetFrameCount(), static_cast<std::uint64_t>(frames));
    Movie().Close();
    if (frames == 65535) {
      ASSERT_EQ(Written().size(), 22u + 2 * 65535);
      EXPECT_EQ(ToHex(Written().data() + 18, 2), "FF FF");  // frame count
    } else {
      // The store is new in this pass, so an empty file shows that Close wrote nothing, not even a
      // header.
      EXPECT_TRUE(Written().empty());
    }
  }
}

TEST_F(SwfMovieTest, TagsBeforeCreateAndAfterFailedCreateStay) {
  SwfMovie& movie = Movie();
  movie.ShowFrame();  // before any Create
  // A null name makes Create fail with 0 and leaves the movie without an open file, but the tag
  // added earlier is kept.
  EXPECT_EQ(movie.Create(nullptr, 320, 240, 12), 0);
  movie.Close();  // no file open: nothing happens
  EXPECT_TRUE(Written().empty());
  movie.ShowFrame();
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 12), 1);
  movie.Close();
  EXPECT_EQ(Tags(Written()), "40 00 40 00");
}

TEST_F(SwfMovieTest, SecondCreateWhileOpenChangesNothing) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"first.swf", 320, 240, 12), 1);
  EXPECT_EQ(movie.Create(u"second.swf", 100, 100, 30), 0);
  movie.Close();
  ASSERT_EQ(Written().size(), 22u);
  // Bytes 8 to 17 are the RECT and the rate. They still hold the first call's 320 x 240 and 12.0,
  // not 100 x 100 and 30.
  EXPECT_EQ(ToHex(Written().data() + 8, 10), ToHex(Concat({kRect320x240, Hex("00 0C")})));
}

TEST_F(SwfMovieTest, CloseWithoutResetWritesTheTagsAgain) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"a.swf", 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.Close();
  const Bytes first = Written();
  movie.ShowFrame();  // after Close, before the next Create
  ASSERT_EQ(movie.Create(u"b.swf", 320, 240, 12), 1);
  movie.RemoveObject(4);
  movie.Close();
  EXPECT_EQ(Tags(first), "43 02 01 02 03");
  EXPECT_EQ(Tags(Written()), "43 02 01 02 03 40 00 3F 07 02 00 00 00 04 00");
  EXPECT_EQ(Written()[18], 1);  // frame count
}

TEST_F(SwfMovieTest, ResetWhileOpenKeepsOnlyLaterTags) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"out.swf", 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.ShowFrame();
  // Reset drops the tags and the frame count but leaves the file open, so the Close below still
  // writes one. It has 22 + 8 = 30 bytes, the removal tag being 2 + 4 + 2.
  movie.Reset();
  movie.RemoveObject(2);
  movie.Close();
  EXPECT_EQ(Tags(Written()), "3F 07 02 00 00 00 02 00");
  EXPECT_EQ(Written().size(), 30u);
  EXPECT_EQ(Written()[4], 30);  // file length
  EXPECT_EQ(Written()[18], 0);  // frame count
}

TEST_F(SwfMovieTest, ResetStartsAnEmptyMovie) {
  SwfMovie& movie = Movie();
  ASSERT_EQ(movie.Create(u"a.swf", 320, 240, 12), 1);
  movie.SetBackgroundColor({1, 2, 3});
  movie.ShowFrame();
  movie.Close();
  movie.Reset();
  EXPECT_EQ(movie.GetFrameCount(), 0);
  ASSERT_EQ(movie.Create(u"b.swf", 320, 240, 12), 1);
  movie.RemoveObject(2);
  movie.Close();
  // Reset clears the movie, not the store, so the file written by the second Close can still be
  // read below.
  movie.Reset();
  EXPECT_EQ(Tags(Written()), "3F 07 02 00 00 00 02 00");
  EXPECT_EQ(Written()[18], 0);  // frame count
}

}  // namespace
