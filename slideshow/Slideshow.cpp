#include "slideshow/Slideshow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "slideshow/FileStore.h"
#include "slideshow/ListFile.h"
#include "swf/Convert.h"
#include "swf/SwfBitmap.h"
#include "swf/SwfShape.h"

namespace slideshow {
namespace {

constexpr SwfRgba kOutline = {0, 0, 0, 255};  // opaque black
constexpr std::uint16_t kOutlineWidth = 3;    // pixels

// The side's twips and their negation (the outline goes out and back) must
// both fit the 31-bit fields: -2^30 does not come back.
bool FitsFrame(float pixels) {
  const float twips = pixels * 20.0f;
  return twips > static_cast<float>(swf::kMin31) && twips < static_cast<float>(swf::kMax31);
}
static_assert(REELWRIGHT_MAX_STAGE_PIXELS * 20LL < swf::kMax31,
              "every stage side in the public range fits the frame");

// A matrix term of 0 that still marks its part present: it is 0 once in
// 16.16 fixed point, where a pair of plain 0.0 would leave the part out,
// and a player reads an absent scale as 1.
constexpr float kZeroTerm = 1.0f / (1 << 20);

// Where a photo goes on the stage, and how its stored pixels map there.
struct PhotoPlacement {
  float x = 0, y = 0, width = 0, height = 0;  // the slide's rectangle, pixels
  float fill[6] = {0, 0, 0, 0, 0, 0};         // bitmap pixels to shape twips
  bool turned = false;
  float cosine = 1, sine = 0;  // the turn's terms, as SwfShape::Rotate makes them
};

// The photo fitted whole into the stage, upright, centred; with an angle,
// fitted by its turned bounds. A side the frame header leaves open is taken
// as the stage's.
PhotoPlacement PlacePhoto(const jpeg::Header& header, float stageWidth, float stageHeight,
                          bool turned, float angle) {
  const int orientation = header.orientation;
  const bool swaps = jpeg::SwapsSides(orientation);
  float storedWidth = static_cast<float>(header.width);
  float storedHeight = static_cast<float>(header.height);
  if (header.width <= 0 || header.height <= 0) {
    storedWidth = swaps ? stageHeight : stageWidth;
    storedHeight = swaps ? stageWidth : stageHeight;
  }
  const float uprightWidth = swaps ? storedHeight : storedWidth;
  const float uprightHeight = swaps ? storedWidth : storedHeight;

  PhotoPlacement p;
  p.turned = turned;
  if (turned) SwfShape::RotationTerms(angle, p.cosine, p.sine);
  const float c = std::fabs(p.cosine), s = std::fabs(p.sine);
  const float scale = std::min(stageWidth / (uprightWidth * c + uprightHeight * s),
                               stageHeight / (uprightWidth * s + uprightHeight * c));
  p.width = uprightWidth * scale;
  p.height = uprightHeight * scale;
  p.x = (stageWidth - p.width) / 2;
  p.y = (stageHeight - p.height) / 2;

  // A stored pixel (u, v) lands on the shape at
  // (scaleX u + rotateSkew1 v + tx, rotateSkew0 u + scaleY v + ty), in twips;
  // mirrored orientations take a negative term, the quarter turns (5 to 8)
  // the rotate-skew terms.
  const float t = scale * 20.0f;
  const float right = p.x + p.width, bottom = p.y + p.height;
  float* m = p.fill;
  switch (orientation) {
    case 2: m[0] = -t, m[1] = t, m[4] = right, m[5] = p.y; break;      // mirrored
    case 3: m[0] = -t, m[1] = -t, m[4] = right, m[5] = bottom; break;  // upside down
    case 4: m[0] = t, m[1] = -t, m[4] = p.x, m[5] = bottom; break;     // mirrored, upside down
    case 5: m[2] = t, m[3] = t, m[4] = p.x, m[5] = p.y; break;         // transposed
    case 6: m[2] = t, m[3] = -t, m[4] = right, m[5] = p.y; break;      // turned left when stored
    case 7: m[2] = -t, m[3] = -t, m[4] = right, m[5] = bottom; break;  // transversed
    case 8: m[2] = -t, m[3] = t, m[4] = p.x, m[5] = bottom; break;     // turned right when stored
    default: m[0] = t, m[1] = t, m[4] = p.x, m[5] = p.y; break;        // as stored
  }
  if (swaps) m[0] = m[1] = kZeroTerm;
  return p;
}

// The slide hides the whole stage: untouched by a turn, its rectangle
// holds the stage's.
bool CoversStage(const PhotoPlacement& p, float stageWidth, float stageHeight) {
  return !p.turned && p.x <= 0 && p.y <= 0 && p.x + p.width >= stageWidth &&
         p.y + p.height >= stageHeight;
}

// The export's slide: the stage's rectangle, the image pixel for pixel at
// its top-left corner, turned about the stage's top-left corner.
void ExportSlide(SwfShape& shape, std::uint16_t bitmapId, const Slides& slides, float angle) {
  const float w = slides.width;
  const float h = slides.height;
  const float origin[2] = {0, 0};
  shape.AddLineStyle(kOutlineWidth, kOutline);
  // Source and target are the stage: one image pixel per stage pixel, the
  // image's top-left corner at the shape's origin.
  shape.AddBitmapFill(bitmapId, kSwfFillRepeatingBitmap, 0, 0, w, h, 0, 0, w, h);
  shape.ChangeStyle(1, 1, 0, origin);
  shape.AddStraightEdge(w, 0);
  shape.AddStraightEdge(0, h);
  shape.AddStraightEdge(-w, 0);
  shape.AddStraightEdge(0, -h);
  if (slides.rotate) shape.Rotate(angle);
}

// The photo's slide: its own rectangle on the stage, outlined as the
// export's is, turned about its centre.
void PhotoSlide(SwfShape& shape, std::uint16_t bitmapId, const PhotoPlacement& p, float angle) {
  // A slide that is the image pixel for pixel on the whole stage is the
  // export's repeating fill, to the byte; any other is clipped, so that no
  // rounding of its edges shows the photo again beside itself.
  const float identity[6] = {20.0f, 20.0f, 0, 0, 0, 0};
  const bool pixelForPixel = std::equal(p.fill, p.fill + 6, identity);
  const std::uint8_t kind = pixelForPixel ? kSwfFillRepeatingBitmap : kSwfFillClippedBitmap;
  const float corner[2] = {p.x, p.y};
  shape.AddLineStyle(kOutlineWidth, kOutline);
  shape.AddBitmapFill(bitmapId, kind, p.fill);
  shape.ChangeStyle(1, 1, 0, corner);
  shape.AddStraightEdge(p.width, 0);
  shape.AddStraightEdge(0, p.height);
  shape.AddStraightEdge(-p.width, 0);
  shape.AddStraightEdge(0, -p.height);
  if (p.turned) {
    // The turn keeps the slide's centre where it is.
    const float cx = p.x + p.width / 2, cy = p.y + p.height / 2;
    shape.Rotate(angle);
    shape.SetTranslation(cx - (p.cosine * cx - p.sine * cy), cy - (p.sine * cx + p.cosine * cy));
  }
}

}  // namespace

jpeg::Header ReadHeaderOf(JpegFile& file) {
  return jpeg::ReadHeader(
      [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        return file.ReadAt(offset, out).value_or(0);
      },
      file.Size());
}

Slides ReadLists(const char16_t* imageList, const char16_t* angleList) {
  Slides slides;
  slides.rotate = angleList[0] != 0;
  if (slides.rotate) {
    for (const std::string& line : ReadListFile(angleList, kMaxImages)) {
      slides.angles.push_back(ParseAngle(line));
    }
  }
  slides.paths = ReadListFile(imageList, kMaxImages + 1);
  return slides;
}

Stage StageOf(const jpeg::Header& first, Layout layout) {
  const bool upright = layout == Layout::kPhoto;
  const int width = upright ? jpeg::UprightWidth(first) : first.width;
  const int height = upright ? jpeg::UprightHeight(first) : first.height;
  return {width > 0 ? width : 320, height > 0 ? height : 240};
}

bool CanRepresent(const Slides& slides) {
  const std::uint64_t frames =
      static_cast<std::uint64_t>(std::max(slides.framesPerImage, 0)) * slides.paths.size();
  return FitsFrame(slides.width) && FitsFrame(slides.height) && slides.paths.size() <= kMaxImages &&
         frames <= kMaxFrames;
}

void AddSlides(SwfMovie& movie, Slides& slides) {
  const int n = static_cast<int>(slides.paths.size());
  // The photo layout's slides still on the display list: a photo that
  // leaves part of the stage to the background takes them away first, so
  // that it shows on black, not over the photos before it.
  std::vector<int> shown;
  for (int i = 0; i < n; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const float angle = index < slides.angles.size() ? slides.angles[index] : 0.0f;
    std::unique_ptr<JpegFile> file = index < slides.files.size() && slides.files[index]
                                         ? std::move(slides.files[index])
                                         : JpegFile::Open(slides.paths[index].c_str());
    jpeg::Header header;
    if (slides.layout == Layout::kPhoto) {
      header = index < slides.headers.size() ? slides.headers[index]
               : file                        ? ReadHeaderOf(*file)
                                             : jpeg::Header{};
    }
    // Bitmaps take the ids 1 to n, shapes n + 1 to 2n, at depths from 2n + 2
    // up, each slide above the last.
    SwfBitmap bitmap(static_cast<std::uint16_t>(i + 1), std::move(file));
    movie.AddCharacter(&bitmap, -1, false);
    if (slides.layout == Layout::kPhoto) {
      const PhotoPlacement placement =
          PlacePhoto(header, slides.width, slides.height, slides.rotate, angle);
      SwfShape shape(n + i + 1, placement.x, placement.y, placement.x + placement.width,
                     placement.y + placement.height, 2 * n + 2 + i);
      PhotoSlide(shape, bitmap.GetCharacterId(), placement, angle);
      if (!CoversStage(placement, slides.width, slides.height)) {
        for (const int depth : shown) movie.RemoveObject(depth);
        shown.clear();
      }
      shown.push_back(shape.GetDepth());
      movie.AddCharacter(&shape, shape.GetDepth(), true);
    } else {
      SwfShape shape(n + i + 1, 0, 0, slides.width, slides.height, 2 * n + 2 + i);
      ExportSlide(shape, bitmap.GetCharacterId(), slides, angle);
      movie.AddCharacter(&shape, shape.GetDepth(), true);
    }
    for (int frame = 0; frame < slides.framesPerImage; ++frame) movie.ShowFrame();
  }
}

bool WriteShow(const char16_t* path, Slides& slides, std::uint8_t frameRate) {
  SwfMovie movie(std::make_unique<FileStore>());
  return WriteShow(movie, path, slides, frameRate);
}

bool WriteShow(SwfMovie& movie, const char16_t* path, Slides& slides, std::uint8_t frameRate) {
  if (!CanRepresent(slides)) return false;
  if (!movie.Create(path, slides.width, slides.height, frameRate)) return false;
  movie.SetBackgroundColor({0, 0, 0});
  AddSlides(movie, slides);
  movie.Close();
  return true;
}

}  // namespace slideshow
