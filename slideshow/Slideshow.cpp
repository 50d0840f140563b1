#include "Slideshow.h"

#include <cmath>

#include "Convert.h"

namespace slideshow {
namespace {

bool FitsFrame(float pixels) {
  const float twips = pixels * 20.0f;
  return twips >= static_cast<float>(convert::kMin31) && twips < static_cast<float>(convert::kMax31);
}

}  // namespace

bool CanRepresent(const Slides& slides) {
  // Depths run up to 3n + 1 and must stay 16-bit.
  constexpr std::size_t kMaxImages = (65535 - 1) / 3;
  return FitsFrame(slides.width) && FitsFrame(slides.height) && slides.paths.size() <= kMaxImages;
}

void AddSlides(SwfMovie& movie, const Slides& slides) {
  // Slide composition comes with the character classes.
  (void)movie;
  (void)slides;
}

}  // namespace slideshow
