// Whole slideshows written through the C ABI and read back by the tests' own
// SWF reader.
#include <gtest/gtest.h>

#include <reelwright.h>
#include "tests/SwfReader.h"
#include "tests/TestUtil.h"

using testutil::Bits;
using testutil::Bytes;
using testutil::Hex;
using testutil::TempDir;
using testutil::ToHex;
using testutil::Wide;

namespace {

using swfread::kDefineBitsJPEG2;
using swfread::kDefineShape3;
using swfread::kPlaceObject2;
using swfread::kSetBackgroundColor;
using swfread::kShowFrame;

const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;

class SlideshowTest : public ::testing::Test {
 protected:
  // Writes the lists, runs the export and reads the output back.
  swfread::File Run(const std::string& images, const std::string* angles, int width, int height, int framesPerImage,
                    int rate = 12) {
    testutil::WriteFile(dir_ / "images.txt", images);
    testutil::PathString anglePath;
    if (angles != nullptr) {
      testutil::WriteFile(dir_ / "angles.txt", *angles);
      anglePath = Wide(dir_ / "angles.txt");
    }
    EXPECT_EQ(JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "images.txt").c_str(), anglePath.c_str(), width,
                        height, rate, framesPerImage),
              999);
    return swfread::ParseFile(Output());
  }
  Bytes Output() const { return testutil::ReadFile(dir_ / "out.swf"); }
  bool HasOutput() const { return std::filesystem::exists(dir_ / "out.swf"); }
  static std::string Fixture(const char* name) { return (kFixtures / name).string(); }

  // Every shape decodes to its tag's end, outlines close, and the frame count
  // is the number of ShowFrame tags.
  static void CheckStructure(const swfread::File& file) {
    int frames = 0;
    for (const swfread::Tag& tag : file.tags) {
      if (tag.code == kShowFrame) ++frames;
      if (tag.code == kDefineShape3) {
        const swfread::Shape shape = swfread::ParseDefineShape3(tag.body);
        EXPECT_EQ(swfread::EdgeSum(shape), (std::pair<std::int64_t, std::int64_t>(0, 0)));
      }
      if (tag.code == kPlaceObject2) swfread::ParsePlaceObject2(tag.body);
    }
    EXPECT_EQ(file.frameCount, static_cast<std::uint16_t>(frames));
  }

  TempDir dir_;
};

TEST_F(SlideshowTest, OneMissingImageIsThe97ByteFile) {
  Run("/nonexistent/missing.jpg\n", nullptr, 240, 320, 1);
  // 240 x 320 pixels: Nbits 14 | 0 | 4800 | 0 | 6400 twips.
  const Bytes rect = Bits("01110|00000000000000|01001011000000|00000000000000|01100100000000");
  EXPECT_EQ(ToHex(Output()), ToHex(testutil::Concat({
                                 Hex("46 57 53 03 61 00 00 00"), rect, Hex("00 0C 01 00"),  // header
                                 Hex("43 02 00 00 00"),                                     // black background
                                 Hex("3F 08 32 00 00 00 02 00"), rect,                      // DefineShape3, id 2
                                 Hex("01 40 01 00"),                                        // bitmap fill of bitmap 1
                                 Bits("1|10110|0101000000000000000000|0101000000000000000000|0|00000"),  // scale 20.0
                                 Hex("01 3C 00 00 00 00 FF 11"),                  // line 60 twips, style bits
                                 Bits("001111|00001|0|0|1|0|1"                    // move to (0, 0), styles
                                      "|11|1100|1|01001011000000|00000000000000"  // four edges
                                      "|11|1100|1|00000000000000|01100100000000"
                                      "|11|1100|1|10110101000000|00000000000000"
                                      "|11|1100|1|00000000000000|10011100000000|000000"),
                                 Hex("BF 06 06 00 00 00 06 04 00 02 00"),  // PlaceObject2 at depth 4
                                 Bits("0|0|00000"),                        // identity MATRIX
                                 Hex("40 00 | 00 00"),                     // ShowFrame, End
                             })));
}

TEST_F(SlideshowTest, ThreeImagesTwelveFramesEach) {
  const std::string list = Fixture("red.jpg") + "\n" + Fixture("green.jpg") + "\n" + Fixture("blue.jpg") + "\n";
  const swfread::File file = Run(list, nullptr, 320, 240, 12, 25);
  CheckStructure(file);
  EXPECT_EQ(file.version, 3);
  EXPECT_EQ(file.frameRate, 25 << 8);
  EXPECT_EQ(file.frameCount, 36);
  EXPECT_EQ(file.frame.xmax, 6400);
  EXPECT_EQ(file.frame.ymax, 4800);

  ASSERT_EQ(file.tags.size(), 1u + 3 * (3 + 12));
  EXPECT_EQ(file.tags[0].code, kSetBackgroundColor);
  EXPECT_EQ(ToHex(file.tags[0].body), "00 00 00");
  const char* names[3] = {"red.jpg", "green.jpg", "blue.jpg"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t t = 1 + static_cast<std::size_t>(i) * 15;
    ASSERT_EQ(file.tags[t].code, kDefineBitsJPEG2);
    const swfread::Bitmap bitmap = swfread::ParseDefineBitsJPEG2(file.tags[t].body);
    EXPECT_EQ(bitmap.id, i + 1);
    EXPECT_EQ(bitmap.jpeg, testutil::ReadFile(kFixtures / names[i]));  // embedded unchanged

    ASSERT_EQ(file.tags[t + 1].code, kDefineShape3);
    const swfread::Shape shape = swfread::ParseDefineShape3(file.tags[t + 1].body);
    EXPECT_EQ(shape.id, 4 + i);
    EXPECT_EQ(shape.bounds.xmax, 6400);
    EXPECT_EQ(shape.bounds.ymax, 4800);
    ASSERT_EQ(shape.fills.size(), 1u);
    EXPECT_EQ(shape.fills[0].kind, 0x40);
    EXPECT_EQ(shape.fills[0].bitmapId, i + 1);
    EXPECT_EQ(shape.fills[0].matrix.scaleX, 20 << 16);
    ASSERT_EQ(shape.lines.size(), 1u);
    EXPECT_EQ(shape.lines[0].width, 60);
    EXPECT_EQ(shape.lines[0].rgba[3], 255);
    ASSERT_EQ(shape.records.size(), 5u);

    ASSERT_EQ(file.tags[t + 2].code, kPlaceObject2);
    const swfread::Placement place = swfread::ParsePlaceObject2(file.tags[t + 2].body);
    EXPECT_EQ(place.flags, 0x06);
    EXPECT_EQ(place.depth, 8 + i);
    EXPECT_EQ(place.characterId, 4 + i);
    EXPECT_FALSE(place.matrix->hasScale);  // identity without an angle list
    for (std::size_t f = 0; f < 12; ++f) EXPECT_EQ(file.tags[t + 3 + f].code, kShowFrame);
  }
}

TEST_F(SlideshowTest, AnglesTurnEachImage) {
  const std::string list = Fixture("red.jpg") + "\n" + Fixture("green.jpg") + "\n" + Fixture("blue.jpg");
  // The second line has no number (0 degrees); the third image has no line.
  const std::string angles = "30\r\nnone\n";
  const swfread::File file = Run(list, &angles, 100, 100, 1);
  CheckStructure(file);
  std::vector<swfread::Matrix> matrices;
  for (const swfread::Tag& tag : file.tags) {
    if (tag.code == kPlaceObject2) matrices.push_back(*swfread::ParsePlaceObject2(tag.body).matrix);
  }
  ASSERT_EQ(matrices.size(), 3u);        // the last image counts without a final line break
  EXPECT_EQ(matrices[0].scaleX, 56755);  // cos 30
  EXPECT_EQ(matrices[0].rotateSkew0, 32768);
  EXPECT_EQ(matrices[0].rotateSkew1, -32768);
  for (int i = 1; i < 3; ++i) {  // 0 degrees, nudged to 0.05
    EXPECT_EQ(matrices[i].scaleX, 65535) << i;
    EXPECT_EQ(matrices[i].rotateSkew0, 57) << i;
  }

  // A call without an angle list rotates nothing, whatever came before.
  const swfread::File plain = Run(list, nullptr, 100, 100, 1);
  for (const swfread::Tag& tag : plain.tags) {
    if (tag.code == kPlaceObject2) {
      EXPECT_FALSE(swfread::ParsePlaceObject2(tag.body).matrix->hasRotate);
    }
  }
}

TEST_F(SlideshowTest, FramesPerImageZeroOrNegativeShowsNoFrame) {
  for (const int k : {0, -5}) {
    const swfread::File file = Run(Fixture("red.jpg") + "\n" + Fixture("blue.jpg") + "\n", nullptr, 16, 12, k);
    CheckStructure(file);
    EXPECT_EQ(file.frameCount, 0);
    EXPECT_EQ(file.tags.size(), 1u + 2 * 3);
  }
}

TEST_F(SlideshowTest, ListLinesAsTheHostWroteThem) {
  // CR LF breaks, an empty line (an image without a file), a long path, and a
  // last line without a line break.
  const std::filesystem::path deep = dir_ / std::string(200, 'd') / std::string(200, 'e');
  std::filesystem::create_directories(deep);
  std::filesystem::copy_file(kFixtures / "green.jpg", deep / "green.jpg");
  const std::string list =
      Fixture("red.jpg") + "\r\n\r\n" + (deep / "green.jpg").string() + "\r\n" + Fixture("blue.jpg");
  const swfread::File file = Run(list, nullptr, 16, 12, 2);
  CheckStructure(file);
  std::vector<std::uint16_t> bitmapIds, shapeIds;
  for (const swfread::Tag& tag : file.tags) {
    if (tag.code == kDefineBitsJPEG2) bitmapIds.push_back(swfread::ParseDefineBitsJPEG2(tag.body).id);
    if (tag.code == kDefineShape3) shapeIds.push_back(swfread::ParseDefineShape3(tag.body).id);
  }
  EXPECT_EQ(bitmapIds, (std::vector<std::uint16_t>{1, 3, 4}));  // image 2 has no file
  EXPECT_EQ(shapeIds, (std::vector<std::uint16_t>{5, 6, 7, 8}));
  EXPECT_EQ(file.frameCount, 8);
}

TEST_F(SlideshowTest, CtrlZEndsBothLists) {
  // Text mode reads nothing past a Ctrl-Z: the same show as the lists cut there.
  const std::string list = Fixture("red.jpg") + "\n" + Fixture("green.jpg") + "\n";
  const std::string angles = "90\n";
  const std::string moreAngles = angles +
                                 "\x1A"
                                 "45\n";
  const Bytes cut = (Run(list, &angles, 100, 100, 1), Output());
  const swfread::File file = Run(list + "\x1A" + Fixture("blue.jpg") + "\n", &moreAngles, 100, 100, 1);
  CheckStructure(file);
  EXPECT_EQ(Output(), cut);
  EXPECT_EQ(file.tags.size(), 1u + 2 * 3 + 2);  // background, two slides, two frames
}

TEST_F(SlideshowTest, LargeSlidesSplitTheirEdges) {
  const swfread::File file = Run(Fixture("red.jpg") + "\n", nullptr, 4000, 3000, 1);
  CheckStructure(file);
  EXPECT_EQ(file.frame.xmax, 80000);
  for (const swfread::Tag& tag : file.tags) {
    if (tag.code != kDefineShape3) continue;
    const swfread::Shape shape = swfread::ParseDefineShape3(tag.body);
    EXPECT_EQ(shape.records.size(), 1u + 2 + 1 + 2 + 1);  // 80000 twips edges in two pieces
    EXPECT_EQ(shape.records[1].values[0] + shape.records[2].values[0], 80000);
  }
}

TEST_F(SlideshowTest, StagesAtTheTwipLimit) {
  // The frame RECT and the outline (out by the side, back by its negation)
  // must fit 31-bit twips: -2^30 does, +2^30 does not, so a side whose twips
  // reach +-2^30 writes no file. Sides are floats first: 53687090 is
  // 53687088 (1073741760 twips), 53687091 is 53687092 (2^30 twips).
  const struct {
    int width, height;
    bool written;
  } cases[] = {
      {53687090, 53687090, true}, {-53687090, -53687090, true}, {53687088, -53687088, true}, {53687092, 10, false},
      {10, -53687100, false},     {53687091, 10, false},        {10, 53687091, false},       {-53687091, 10, false},
      {10, -53687091, false},     {-53687092, 10, false},       {10, -53687092, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    std::filesystem::remove(dir_ / "out.swf");
    testutil::WriteFile(dir_ / "images.txt", Fixture("red.jpg") + "\n");
    JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "images.txt").c_str(), testutil::WideText(u"").c_str(),
              c.width, c.height, 12, 1);
    ASSERT_EQ(HasOutput(), c.written);
    if (!c.written) continue;
    const swfread::File file = swfread::ParseFile(Output());
    CheckStructure(file);
    EXPECT_EQ(file.frame.nbits, 31u);
    EXPECT_EQ(file.frame.xmax, c.width < 0 ? -1073741760 : 1073741760);
    EXPECT_EQ(file.frame.ymax, c.height < 0 ? -1073741760 : 1073741760);
  }
}

TEST_F(SlideshowTest, TooManyImagesForSixteenBitIdsWriteNoFile) {
  std::string list;
  for (int i = 0; i < 21845; ++i) list += "x\n";
  Run(list.substr(0, list.size() - 2), nullptr, 16, 12, 0);  // 21844 images still fit
  ASSERT_TRUE(HasOutput());
  std::filesystem::remove(dir_ / "out.swf");
  testutil::WriteFile(dir_ / "images.txt", list);
  JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "images.txt").c_str(), testutil::WideText(u"").c_str(), 16, 12,
            12, 0);
  EXPECT_FALSE(HasOutput());
}

TEST_F(SlideshowTest, MoreThan65535FramesWriteNoFile) {
  // Images x frames per image must fit the 16-bit frame count.
  const std::string red = Fixture("red.jpg") + "\n";
  EXPECT_EQ(Run(red + red + red, nullptr, 16, 12, 21845).frameCount, 65535);
  std::filesystem::remove(dir_ / "out.swf");
  testutil::WriteFile(dir_ / "images.txt", red + red + red);
  for (const int framesPerImage : {21846, 65536, 65537}) {
    JPEGtoSWF(Wide(dir_ / "out.swf").c_str(), Wide(dir_ / "images.txt").c_str(), testutil::WideText(u"").c_str(), 16,
              12, 12, framesPerImage);
    EXPECT_FALSE(HasOutput()) << framesPerImage;
  }
}

// The lists written as Windows editors write them: with a UTF-8 mark, or in
// UTF-16 of either byte order after its mark. Each gives the slideshow of
// the plain UTF-8 lists.
TEST_F(SlideshowTest, ListsWithByteOrderMarksGiveTheSameSlideshow) {
  const std::string images = Fixture("red.jpg") + "\r\n" + Fixture("green.jpg") + "\n";
  const std::string angles = "30\r\n-12.5\n";
  const auto utf16 = [](const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  Run(images, &angles, 100, 100, 2);
  const Bytes plain = Output();
  ASSERT_EQ(swfread::ParseFile(plain).frameCount, 4);
  const struct {
    const char* what;
    std::string images, angles;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + images, "\xEF\xBB\xBF" + angles},
      {"UTF-16LE", utf16(images, false), utf16(angles, false)},
      {"UTF-16BE", utf16(images, true), utf16(angles, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.images, &c.angles, 100, 100, 2);
    EXPECT_EQ(Output(), plain);
  }
}

}  // namespace
