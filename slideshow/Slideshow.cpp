#include "slideshow/Slideshow.h"

#include <algorithm>
#include <cstdint>

#include "slideshow/FileStore.h"
#include "swf/Convert.h"
#include "swf/SwfBitmap.h"
#include "swf/SwfShape.h"

namespace slideshow {
namespace {

// The side's twips and their negation (the outline goes out and back) must
// both fit the 31-bit fields: -2^30 does not come back.
bool FitsFrame(float pixels) {
  const float twips = pixels * 20.0f;
  return twips > static_cast<float>(swf::kMin31) && twips < static_cast<float>(swf::kMax31);
}
static_assert(REELWRIGHT_MAX_STAGE_PIXELS * 20LL < swf::kMax31,
              "every stage side in the public range fits the frame");

}  // namespace

bool CanRepresent(const Slides& slides) {
  const std::uint64_t frames =
      static_cast<std::uint64_t>(std::max(slides.framesPerImage, 0)) * slides.paths.size();
  return FitsFrame(slides.width) && FitsFrame(slides.height) && slides.paths.size() <= kMaxImages &&
         frames <= kMaxFrames;
}

void AddSlides(SwfMovie& movie, const Slides& slides) {
  const int n = static_cast<int>(slides.paths.size());
  const float w = slides.width;
  const float h = slides.height;
  constexpr SwfRgba kOutline = {0, 0, 0, 255};  // opaque black
  constexpr std::uint16_t kOutlineWidth = 3;    // pixels
  const float origin[2] = {0, 0};

  for (int i = 0; i < n; ++i) {
    // Bitmaps take the ids 1 to n, shapes n + 1 to 2n, at depths from 2n + 2
    // up, each slide above the last.
    SwfBitmap bitmap(static_cast<std::uint16_t>(i + 1), JpegFile::Open(slides.paths[i].c_str()));
    SwfShape shape(n + i + 1, 0, 0, w, h, 2 * n + 2 + i);
    movie.AddCharacter(&bitmap, -1, false);

    shape.AddLineStyle(kOutlineWidth, kOutline);
    // Source and target are the stage: one image pixel per stage pixel, the
    // image's top-left corner at the shape's origin.
    shape.AddBitmapFill(bitmap.GetCharacterId(), kSwfFillRepeatingBitmap, 0, 0, w, h, 0, 0, w, h);
    shape.ChangeStyle(1, 1, 0, origin);
    shape.AddStraightEdge(w, 0);
    shape.AddStraightEdge(0, h);
    shape.AddStraightEdge(-w, 0);
    shape.AddStraightEdge(0, -h);
    if (slides.rotate) {
      const std::size_t index = static_cast<std::size_t>(i);
      shape.Rotate(index < slides.angles.size() ? slides.angles[index] : 0.0f);
    }
    movie.AddCharacter(&shape, shape.GetDepth(), true);

    for (int frame = 0; frame < slides.framesPerImage; ++frame) movie.ShowFrame();
  }
}

}  // namespace slideshow
