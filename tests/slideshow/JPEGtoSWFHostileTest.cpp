// JPEGtoSWF against hostile input, through its C ABI only. Whatever it gets,
// it returns 999 and writes either no file or one that decodes cleanly with
// the images and frames asked for.
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include <reelwright.h>
#include "tests/SpecialFiles.h"
#include "tests/SwfReader.h"
#include "tests/TestUtil.h"

using testutil::TempDir;
using testutil::Wide;

namespace {

using swfread::kDefineBitsJPEG2;
using swfread::kDefineShape3;
using swfread::kPlaceObject2;
using swfread::kSetBackgroundColor;
using swfread::kShowFrame;
const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;
const std::string kRed = (kFixtures / "red.jpg").string();

// A written movie, decoded tag by tag.
struct Show {
  bool written = false;
  std::size_t images = 0;   // DefineShape3 tags, each placed once
  std::size_t bitmaps = 0;  // DefineBitsJPEG2 tags
  std::size_t frames = 0;   // ShowFrame tags
  swfread::File file;
  std::vector<swfread::Matrix> placements;
};

Show Decode(const std::filesystem::path& path) {
  Show show;
  if (!std::filesystem::is_regular_file(path)) return show;
  show.written = true;
  try {
    show.file = swfread::ParseFile(testutil::ReadFile(path));
    for (const swfread::Tag& tag : show.file.tags) {
      switch (tag.code) {
        case kDefineShape3: {
          const swfread::Shape shape = swfread::ParseDefineShape3(tag.body);
          EXPECT_EQ(swfread::EdgeSum(shape), (std::pair<std::int64_t, std::int64_t>(0, 0)));
          ++show.images;
          break;
        }
        case kDefineBitsJPEG2:
          swfread::ParseDefineBitsJPEG2(tag.body);
          ++show.bitmaps;
          break;
        case kPlaceObject2: show.placements.push_back(*swfread::ParsePlaceObject2(tag.body).matrix); break;
        case kShowFrame: ++show.frames; break;
        case kSetBackgroundColor: break;
        default: ADD_FAILURE() << "unexpected tag " << tag.code;
      }
    }
    EXPECT_EQ(show.placements.size(), show.images);
    EXPECT_EQ(show.file.frameCount, static_cast<std::uint16_t>(show.frames));
  } catch (const std::exception& e) {
    ADD_FAILURE() << path << " does not decode: " << e.what();
  }
  return show;
}

class JPEGtoSWFHostileTest : public ::testing::Test {
 protected:
  // Runs the export on paths as given; the output decoded.
  Show Call(const std::u16string& out, const std::u16string& list, const std::u16string& angles = u"", int width = 16,
            int height = 12, int rate = 12, int framesPerImage = 1) {
    EXPECT_EQ(JPEGtoSWF(out.c_str(), list.c_str(), angles.c_str(), width, height, rate, framesPerImage), 999);
    return Decode(std::filesystem::path(out));
  }
  // Writes the image list, runs, decodes; out.swf removed first.
  Show Run(const std::string& list, int width = 16, int height = 12, int rate = 12, int framesPerImage = 1) {
    testutil::WriteFile(dir_ / "list.txt", list);
    std::filesystem::remove(Out());
    return Call(Wide(Out()), Wide(dir_ / "list.txt"), u"", width, height, rate, framesPerImage);
  }
  std::filesystem::path Out() const { return dir_ / "out.swf"; }
  TempDir dir_;
};

TEST_F(JPEGtoSWFHostileTest, NumbersAtTheirLimits) {
  // One image; each number at 0, -1, 1, INT_MAX, INT_MIN. A stage side of
  // 2^31 pixels has no RECT; INT_MAX frames would be 4 GiB of ShowFrame tags,
  // past the 32-bit file length, so that show is not even begun.
  const struct {
    int value;
    bool sideFits;
    std::uint8_t rateByte;
    bool framesFit;
    std::size_t frames;
  } values[] = {
      {0, true, 0, true, 0},           {-1, true, 255, true, 0},     {1, true, 1, true, 1},
      {INT_MAX, false, 255, false, 0}, {INT_MIN, false, 0, true, 0},
  };
  for (const auto& w : values) {
    for (const auto& h : values) {
      for (const auto& rate : values) {
        for (const auto& k : values) {
          SCOPED_TRACE(::testing::Message() << "width " << w.value << ", height " << h.value << ", rate " << rate.value
                                            << ", frames per image " << k.value);
          const Show show = Run(kRed + "\n", w.value, h.value, rate.value, k.value);
          ASSERT_EQ(show.written, w.sideFits && h.sideFits && k.framesFit);
          if (!show.written) continue;
          EXPECT_EQ(show.file.frame.xmax, w.value * 20);
          EXPECT_EQ(show.file.frame.ymax, h.value * 20);
          EXPECT_EQ(show.file.frameRate, rate.rateByte << 8);
          EXPECT_EQ(show.images, 1u);
          EXPECT_EQ(show.bitmaps, 1u);
          EXPECT_EQ(show.frames, k.frames);
        }
      }
    }
  }
}

TEST_F(JPEGtoSWFHostileTest, FramesPastTheFileLengthWriteNoFile) {
  EXPECT_FALSE(Run(kRed + "\n" + kRed + "\n", 16, 12, 12, INT_MAX / 2 + 1).written);
  EXPECT_FALSE(Run("\n\n\n", 16, 12, 12, 715827882).written);  // 3 x 2 x that is past 2^32 - 21
  EXPECT_TRUE(Run("\n\n\n", 16, 12, 12, 100).written);
}

TEST_F(JPEGtoSWFHostileTest, AngleLinesThatAreNotPlainNumbers) {
  // Read as strtod does in the "C" locale; what is not a finite number turns
  // by 0 degrees (whole multiples of 90 are nudged by 0.05 degrees, within
  // the tolerance here).
  const struct {
    std::string line;
    double degrees;
  } cases[] = {
      {"nan", 0},
      {"-nan", 0},
      {"nan(0x1)", 0},
      {"inf", 0},
      {"-inf", 0},
      {"infinity", 0},
      {"1e400", 0},
      {"-1e400", 0},
      {"3.4028236e38", 0},
      {"1e-400", 0},
      {"0x1p4", 16},
      {"0x10", 16},
      {"0x1.8p1", 3},
      {"-0x1p-2", -0.25},
      {"", 0},
      {"garbage", 0},
      {"\t  -30", -30},
      {"30,5", 30},
      {"45deg", 45},
      {"+-5", 0},
      {"1e10", 1e10},
      {std::string(5000, ' ') + "60", 0},  // cut at 4096 bytes
  };
  std::string list, angles;
  for (const auto& c : cases) {
    list += kRed + "\n";
    angles += c.line + "\n";
  }
  testutil::WriteFile(dir_ / "list.txt", list);
  testutil::WriteFile(dir_ / "angles.txt", angles);
  const Show show = Call(Wide(Out()), Wide(dir_ / "list.txt"), Wide(dir_ / "angles.txt"));
  ASSERT_TRUE(show.written);
  ASSERT_EQ(show.placements.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line.substr(0, 20));
    const swfread::Matrix& m = show.placements[i];
    const double radians = static_cast<double>(static_cast<float>(cases[i].degrees)) * 0.017453292222222222;
    ASSERT_TRUE(m.hasScale && m.hasRotate);
    EXPECT_NEAR(m.scaleX, 65536 * std::cos(radians), 60);
    EXPECT_NEAR(m.rotateSkew0, 65536 * std::sin(radians), 60);
  }
}

TEST_F(JPEGtoSWFHostileTest, ImageListsOfOddShape) {
  std::filesystem::create_directory(dir_ / "folder");
  ASSERT_TRUE(special::MakeFifo(dir_ / "fifo"));
  testutil::WriteFile(dir_ / "locked.jpg", testutil::ReadFile(kRed));
  std::filesystem::permissions(dir_ / "locked.jpg", std::filesystem::perms::none);
  const bool lockedReadable = special::CanRead(dir_ / "locked.jpg");  // root reads it all the same

  std::string tenThousand;
  for (int i = 0; i < 10000; ++i) tenThousand += "x\n";
  const struct {
    const char* what;
    std::string list;
    std::size_t images, bitmaps;
  } cases[] = {
      {"a NUL ends the path", kRed + std::string("\0junk\n", 6), 1, 1},
      {"a line of NULs is an empty path", std::string("\0\0\0\n", 4), 1, 0},
      {"only line breaks", "\n\n\n", 3, 0},
      {"only CR LF", "\r\n\r\n", 2, 0},
      {"lone CRs are one line", "\r\r\r", 1, 0},
      {"10,000 lines", tenThousand, 10000, 0},
      {"a 1 MB line", std::string(1 << 20, 'x') + "\n" + kRed + "\n", 2, 1},
      {"a directory", (dir_ / "folder").string() + "\n/\n", 2, 0},
      {"a device", "/dev/null\n/dev/zero\n", 2, 0},
      {"a FIFO", (dir_ / "fifo").string() + "\n", 1, 0},
      {"an unreadable file", (dir_ / "locked.jpg").string() + "\n", 1, lockedReadable ? 1u : 0u},
      {"binary bytes", std::string("\xFE\x00\x01\x80\n\x1B[2J\n", 10), 2, 0},
      // Read as UTF-16 after the mark: no unit is a line feed.
      {"binary bytes after a UTF-16 mark", std::string("\xFF\xFE\x00\x01\x80\n\x1B[2J\n", 11), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Show show = Run(c.list, 16, 12, 12, 0);
    ASSERT_TRUE(show.written);
    EXPECT_EQ(show.images, c.images);
    EXPECT_EQ(show.bitmaps, c.bitmaps);
    EXPECT_EQ(show.frames, 0u);
  }
}

TEST_F(JPEGtoSWFHostileTest, OutputThatIsAlsoAnInput) {
  // The movie replaces its own image list, and lists itself as an image.
  testutil::WriteFile(dir_ / "list.txt", kRed + "\n" + (dir_ / "list.txt").string() + "\n");
  const Show show = Call(Wide(dir_ / "list.txt"), Wide(dir_ / "list.txt"));
  ASSERT_TRUE(show.written);
  EXPECT_EQ(show.images, 2u);
}

}  // namespace
