// The slide composer's two layouts. The photo layout is checked by where the
// slide's matrices put the photo's corners on the stage, worked out from the
// Exif definition of each orientation (which side the stored first row and
// first column are seen on), independently of the composer's own table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include <reelwright.h>

#include "slideshow/Slideshow.h"
#include "swf/SwfMovie.h"
#include "tests/ExifBlock.h"
#include "tests/SwfReader.h"
#include "tests/TestUtil.h"

namespace {

using testutil::Bytes;

// A JPEG as far as the composer reads it: SOI, an Exif segment with the
// orientation (none for 0), a frame header of the size, a scan, EOI.
Bytes HeaderOnlyJpeg(int width, int height, int orientation, bool bigEndian) {
  Bytes jpeg = {0xFF,
                0xD8,
                0xFF,
                0xC0,
                0x00,
                0x0B,
                0x08,
                static_cast<std::uint8_t>(height >> 8),
                static_cast<std::uint8_t>(height),
                static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(width),
                0x01,
                0x01,
                0x11,
                0x00,
                0xFF,
                0xDA,
                0x00,
                0x02,
                0x12,
                0x34,
                0xFF,
                0xD9};
  if (orientation == 0) return jpeg;
  return testutil::WithApp1(jpeg, testutil::OrientationPayload(orientation, bigEndian));
}

struct Show {
  std::vector<Bytes> images;
  std::vector<float> angles;
  bool rotate = false;
  int width = 640, height = 480;
};

// The show's file in the layout, from files in a folder of its own; with
// headers, the caller's reading of them instead of the composer's.
Bytes Compose(const Show& show, slideshow::Layout layout, bool headersGiven = false) {
  testutil::TempDir dir;
  slideshow::Slides slides;
  for (std::size_t i = 0; i < show.images.size(); ++i) {
    const auto path = dir / ("image" + std::to_string(i) + ".jpg");
    testutil::WriteFile(path, show.images[i]);
    slides.paths.push_back(path.string());
    if (headersGiven) slides.headers.push_back(jpeg::ReadHeader(show.images[i]));
  }
  slides.angles = show.angles;
  slides.rotate = show.rotate;
  slides.width = static_cast<float>(show.width);
  slides.height = static_cast<float>(show.height);
  slides.framesPerImage = 2;
  slides.layout = layout;
  EXPECT_TRUE(slideshow::WriteShow(testutil::Utf16(dir / "show.swf").c_str(), slides, 12));
  return testutil::ReadFile(dir / "show.swf");
}

struct Point {
  double x, y;
};

// A MATRIX applied to a point (twips in, twips out).
Point Apply(const swfread::Matrix& m, Point p) {
  const double sx = m.hasScale ? m.scaleX / 65536.0 : 1.0, sy = m.hasScale ? m.scaleY / 65536.0 : 1.0;
  const double r0 = m.hasRotate ? m.rotateSkew0 / 65536.0 : 0.0, r1 = m.hasRotate ? m.rotateSkew1 / 65536.0 : 0.0;
  return {sx * p.x + r1 * p.y + m.translateX, r0 * p.x + sy * p.y + m.translateY};
}

struct Slide {
  swfread::Shape shape;
  swfread::Matrix placement;
};

std::vector<Slide> SlidesOf(const Bytes& file) {
  std::vector<Slide> slides;
  for (const swfread::Tag& tag : swfread::ParseFile(file).tags) {
    if (tag.code == swfread::kDefineShape3) slides.push_back({swfread::ParseDefineShape3(tag.body), {}});
    if (tag.code == swfread::kPlaceObject2) {
      slides.back().placement = swfread::ParsePlaceObject2(tag.body).matrix.value_or(swfread::Matrix{});
    }
  }
  return slides;
}

// Where the stage shows a stored pixel corner (u, v), in pixels.
Point OnStage(const Slide& slide, Point stored) {
  const Point inShape = Apply(slide.shape.fills.at(0).matrix, stored);
  const Point onStage = Apply(slide.placement, inShape);
  return {onStage.x / 20.0, onStage.y / 20.0};
}

// The outline's corners on the stage, in pixels: the move, then each edge.
std::vector<Point> OutlineOnStage(const Slide& slide) {
  std::vector<Point> corners;
  Point pen{0, 0};
  for (const swfread::ShapeRecord& record : slide.shape.records) {
    if (record.kind == swfread::ShapeRecord::StyleChange && record.moves) {
      pen = {static_cast<double>(record.values[0]), static_cast<double>(record.values[1])};
    } else if (record.kind == swfread::ShapeRecord::Straight) {
      pen = {pen.x + record.values[0], pen.y + record.values[1]};
    } else {
      continue;
    }
    const Point p = Apply(slide.placement, pen);
    corners.push_back({p.x / 20.0, p.y / 20.0});
  }
  return corners;
}

// The Exif orientations as their definition gives them: the side on which
// the stored first row is seen, and the side on which the first column is.
enum Side { kTop, kBottom, kLeft, kRight };
constexpr std::array<std::pair<Side, Side>, 9> kRowColumn = {{
    {kTop, kLeft},  // (unused)
    {kTop, kLeft},
    {kTop, kRight},
    {kBottom, kRight},
    {kBottom, kLeft},
    {kLeft, kTop},
    {kRight, kTop},
    {kRight, kBottom},
    {kLeft, kBottom},
}};
Side Opposite(Side side) {
  switch (side) {
    case kTop: return kBottom;
    case kBottom: return kTop;
    case kLeft: return kRight;
    default: return kLeft;
  }
}

// The upright picture's corner where the two sides meet, in [0, 1] x [0, 1].
Point CornerOf(Side a, Side b) {
  Point p{0, 0};
  for (const Side side : {a, b}) {
    if (side == kRight) p.x = 1;
    if (side == kBottom) p.y = 1;
  }
  return p;
}

struct Expected {
  std::array<Point, 4> corners;  // of stored (0,0), (w,0), (0,h), (w,h)
};

Expected ExpectedCorners(int width, int height, int orientation, double degrees, Point stage) {
  const auto [row, column] = kRowColumn[static_cast<std::size_t>(orientation)];
  const bool quarter = row == kLeft || row == kRight;
  const double uw = quarter ? height : width, uh = quarter ? width : height;
  const double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
  const double scale =
      std::min(stage.x / (uw * std::fabs(c) + uh * std::fabs(s)), stage.y / (uw * std::fabs(s) + uh * std::fabs(c)));
  const Point centre{stage.x / 2, stage.y / 2};
  // Stored corners: first row and first column, first row and last column,
  // last row and first column, last row and last column.
  const Point unit[4] = {CornerOf(row, column), CornerOf(row, Opposite(column)), CornerOf(Opposite(row), column),
                         CornerOf(Opposite(row), Opposite(column))};
  Expected expected;
  for (int i = 0; i < 4; ++i) {
    const double dx = (unit[i].x - 0.5) * uw * scale, dy = (unit[i].y - 0.5) * uh * scale;
    expected.corners[static_cast<std::size_t>(i)] = {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
  }
  return expected;
}

TEST(PhotoLayout, PutsEveryOrientationUprightWholeAndCentred) {
  const struct {
    const char* what;
    int width, height;
  } sizes[] = {
      {"landscape, larger", 1600, 1000},
      {"landscape, smaller", 200, 120},
      {"portrait, larger", 900, 1600},
      {"portrait, smaller", 120, 200},
  };
  const struct {
    bool rotate;
    float angle;
  } turns[] = {{false, 0}, {true, 90}, {true, 10}};
  const Point stage{640, 480};
  constexpr double kTolerance = 1.0;  // pixels: twips truncated, and Rotate's 0.05 degree nudge
  int cases = 0;
  for (const auto& size : sizes) {
    for (const auto& turn : turns) {
      for (const bool bigEndian : {false, true}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
          SCOPED_TRACE(testing::Message() << size.what << ", orientation " << orientation << (bigEndian ? " MM" : " II")
                                          << ", angle " << (turn.rotate ? turn.angle : 0));
          Show show;
          show.images = {HeaderOnlyJpeg(size.width, size.height, orientation, bigEndian)};
          show.rotate = turn.rotate;
          show.angles = {turn.angle};
          const std::vector<Slide> slides = SlidesOf(Compose(show, slideshow::Layout::kPhoto));
          ASSERT_EQ(slides.size(), 1u);
          const Slide& slide = slides[0];
          ASSERT_EQ(slide.shape.fills.size(), 1u);
          EXPECT_EQ(slide.shape.fills[0].kind, 0x41);  // clipped: never repeated
          const Expected expected =
              ExpectedCorners(size.width, size.height, orientation, turn.rotate ? turn.angle : 0, stage);
          const Point stored[4] = {{0, 0},
                                   {static_cast<double>(size.width), 0},
                                   {0, static_cast<double>(size.height)},
                                   {static_cast<double>(size.width), static_cast<double>(size.height)}};
          double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
          for (int i = 0; i < 4; ++i) {
            const Point got = OnStage(slide, stored[i]);
            const Point want = expected.corners[static_cast<std::size_t>(i)];
            EXPECT_NEAR(got.x, want.x, kTolerance) << "corner " << i;
            EXPECT_NEAR(got.y, want.y, kTolerance) << "corner " << i;
            left = std::min(left, got.x), right = std::max(right, got.x);
            top = std::min(top, got.y), bottom = std::max(bottom, got.y);
          }
          // Whole inside the stage, and touching it on one axis at least.
          EXPECT_GE(left, -kTolerance);
          EXPECT_GE(top, -kTolerance);
          EXPECT_LE(right, stage.x + kTolerance);
          EXPECT_LE(bottom, stage.y + kTolerance);
          EXPECT_TRUE(right - left > stage.x - 2 * kTolerance || bottom - top > stage.y - 2 * kTolerance);
          // The slide is the photo's rectangle: the outline runs through its
          // four corners, starting where the upright top-left corner is.
          const std::vector<Point> outline = OutlineOnStage(slide);
          ASSERT_EQ(outline.size(), 5u);
          for (const Point& corner : outline) {
            const bool onAPhotoCorner = std::any_of(expected.corners.begin(), expected.corners.end(), [&](Point p) {
              return std::fabs(p.x - corner.x) <= kTolerance && std::fabs(p.y - corner.y) <= kTolerance;
            });
            EXPECT_TRUE(onAPhotoCorner) << corner.x << ", " << corner.y;
          }
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 4 * 3 * 2 * 8);
}

TEST(PhotoLayout, StageSizedUprightImagesWithoutAnglesAreTheExportsBytes) {
  // Orientation 1 written out, and none at all; a grey and a colour frame;
  // the caller's reading of the headers or the composer's own.
  Show show;
  show.images = {HeaderOnlyJpeg(640, 480, 1, false), HeaderOnlyJpeg(640, 480, 0, false),
                 HeaderOnlyJpeg(640, 480, 1, true)};
  const Bytes exported = Compose(show, slideshow::Layout::kExport);
  EXPECT_EQ(Compose(show, slideshow::Layout::kPhoto), exported);
  EXPECT_EQ(Compose(show, slideshow::Layout::kPhoto, true), exported);
  // With an image of another size, or another orientation, they differ.
  for (const Bytes& odd : {HeaderOnlyJpeg(320, 240, 1, false), HeaderOnlyJpeg(640, 480, 2, false)}) {
    Show other = show;
    other.images.push_back(odd);
    EXPECT_NE(Compose(other, slideshow::Layout::kPhoto), Compose(other, slideshow::Layout::kExport));
  }
}

TEST(PhotoLayout, APhotoThatLeavesStageToTheBackgroundShowsOnBlack) {
  // Four photos on a 640 x 480 stage (depths 10 to 13): one of the stage's
  // size; a portrait one, which takes it away first; then one of the
  // stage's size and a larger one, which hide what is below them and take
  // nothing away. With an angle list every slide is turned (0 by 0.05
  // degrees, as the export turns it), so none covers the stage: each takes
  // the one before it away.
  Show show;
  show.images = {HeaderOnlyJpeg(640, 480, 1, false), HeaderOnlyJpeg(480, 640, 1, false),
                 HeaderOnlyJpeg(640, 480, 1, false), HeaderOnlyJpeg(1280, 960, 1, false)};
  show.rotate = true;
  show.angles = {0, 0, 0, 45};
  std::vector<std::string> events;
  const auto run = [&](const Show& s) {
    events.clear();
    for (const swfread::Tag& tag : swfread::ParseFile(Compose(s, slideshow::Layout::kPhoto)).tags) {
      if (tag.code == swfread::kRemoveObject2 || tag.code == swfread::kPlaceObject2) {
        const int depth = tag.code == swfread::kRemoveObject2 ? tag.body.at(0) | tag.body.at(1) << 8
                                                              : swfread::ParsePlaceObject2(tag.body).depth;
        events.push_back((tag.code == swfread::kRemoveObject2 ? "remove " : "place ") + std::to_string(depth));
      }
    }
  };
  run(show);
  EXPECT_EQ(events, (std::vector<std::string>{"place 10", "remove 10", "place 11", "remove 11", "place 12", "remove 12",
                                              "place 13"}));
  show.rotate = false;
  run(show);
  EXPECT_EQ(events, (std::vector<std::string>{"place 10", "remove 10", "place 11", "place 12", "place 13"}));
}

TEST(ExportLayout, IsTheExportsBytes) {
  // The lists the export reads, read by the composer's ReadLists: with and
  // without angles, a missing image, images of other sizes and orientations.
  testutil::TempDir dir;
  testutil::WriteFile(dir / "a.jpg", HeaderOnlyJpeg(320, 240, 6, false));
  testutil::WriteFile(dir / "b.jpg", HeaderOnlyJpeg(100, 300, 0, false));
  testutil::WriteFile(dir / "list.txt", (dir / "a.jpg").string() + "\n" + (dir / "missing.jpg").string() + "\n" +
                                            (dir / "b.jpg").string() + "\n");
  testutil::WriteFile(dir / "angles.txt", std::string("90\n10.5\n"));
  for (const char* angles : {"", "angles.txt"}) {
    SCOPED_TRACE(angles);
    const std::string anglePath = *angles ? (dir / angles).string() : "";
    JPEGtoSWF(testutil::Wide(dir / "export.swf").c_str(), testutil::Wide(dir / "list.txt").c_str(),
              testutil::Wide(anglePath).c_str(), 333, 222, 12, 3);
    slideshow::Slides slides =
        slideshow::ReadLists(testutil::Utf16(dir / "list.txt").c_str(), testutil::Utf16(anglePath).c_str());
    slides.width = 333;
    slides.height = 222;
    slides.framesPerImage = 3;
    ASSERT_TRUE(slideshow::WriteShow(testutil::Utf16(dir / "composed.swf").c_str(), slides, 12));
    const Bytes exported = testutil::ReadFile(dir / "export.swf");
    EXPECT_GT(exported.size(), 100u);
    EXPECT_EQ(testutil::ReadFile(dir / "composed.swf"), exported);
  }
}

TEST(PhotoLayout, AnImageWithoutAFrameSizeOrFileCoversTheStage) {
  // A missing file, and a frame header that leaves its height to a later
  // marker: the slide is the stage's rectangle, as the export's is.
  testutil::TempDir dir;
  const Bytes open = HeaderOnlyJpeg(800, 0, 6, false);
  testutil::WriteFile(dir / "open.jpg", open);
  slideshow::Slides slides;
  slides.paths = {(dir / "missing.jpg").string(), (dir / "open.jpg").string()};
  slides.width = 640;
  slides.height = 480;
  slides.framesPerImage = 1;
  slides.layout = slideshow::Layout::kPhoto;
  ASSERT_TRUE(slideshow::WriteShow(testutil::Utf16(dir / "show.swf").c_str(), slides, 12));
  const std::vector<Slide> composed = SlidesOf(testutil::ReadFile(dir / "show.swf"));
  ASSERT_EQ(composed.size(), 2u);
  for (const Slide& slide : composed) {
    EXPECT_EQ(slide.shape.bounds.xmin, 0);
    EXPECT_EQ(slide.shape.bounds.xmax, 640 * 20);
    EXPECT_EQ(slide.shape.bounds.ymax, 480 * 20);
  }
}

TEST(Composer, CopiesTheFilesGivenInsteadOfOpeningTheirPathsAgain) {
  // The show embeds the files the caller opened: a path that names another
  // file since still gives the one opened. Where none is given (a null, a
  // shorter list), the path is opened.
  Show show;
  show.images = {HeaderOnlyJpeg(640, 480, 1, false), HeaderOnlyJpeg(320, 240, 6, true),
                 HeaderOnlyJpeg(100, 300, 3, false)};
  for (const slideshow::Layout layout : {slideshow::Layout::kPhoto, slideshow::Layout::kExport}) {
    testutil::TempDir dir;
    slideshow::Slides slides;
    for (std::size_t i = 0; i < show.images.size(); ++i) {
      const auto path = dir / ("image" + std::to_string(i) + ".jpg");
      testutil::WriteFile(path, show.images[i]);
      slides.paths.push_back(path.string());
      slides.headers.push_back(jpeg::ReadHeader(show.images[i]));
    }
    slides.files.push_back(slideshow::JpegFile::Open(slides.paths[0].c_str()));
    slides.files.push_back(nullptr);
    ASSERT_TRUE(slides.files[0]);
    slides.paths[0] = slides.paths[2];  // the path names another file now
    slides.width = static_cast<float>(show.width);
    slides.height = static_cast<float>(show.height);
    slides.framesPerImage = 2;
    slides.layout = layout;
    ASSERT_TRUE(slideshow::WriteShow(testutil::Utf16(dir / "show.swf").c_str(), slides, 12));
    EXPECT_EQ(testutil::ReadFile(dir / "show.swf"), Compose(show, layout, true));
    EXPECT_FALSE(slides.files[0]);  // taken
  }
}

TEST(StageOf, IsTheFirstImagesUprightSizeInThePhotoLayout) {
  const struct {
    int width, height, orientation;
    slideshow::Layout layout;
    int stageWidth, stageHeight;
  } rows[] = {
      {640, 480, 1, slideshow::Layout::kPhoto, 640, 480},  {640, 480, 6, slideshow::Layout::kPhoto, 480, 640},
      {640, 480, 8, slideshow::Layout::kPhoto, 480, 640},  {640, 480, 3, slideshow::Layout::kPhoto, 640, 480},
      {640, 480, 6, slideshow::Layout::kExport, 640, 480}, {640, 0, 1, slideshow::Layout::kPhoto, 640, 240},
      {0, 0, 6, slideshow::Layout::kPhoto, 320, 240},
  };
  for (const auto& row : rows) {
    jpeg::Header header;
    header.width = row.width;
    header.height = row.height;
    header.orientation = row.orientation;
    const slideshow::Stage stage = slideshow::StageOf(header, row.layout);
    EXPECT_EQ(stage.width, row.stageWidth) << row.orientation;
    EXPECT_EQ(stage.height, row.stageHeight) << row.orientation;
  }
}

}  // namespace
