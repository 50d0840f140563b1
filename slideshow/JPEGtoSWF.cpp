// The exported entry: a list of JPEG files to one SWF slideshow.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <reelwright.h>

#include "platform/Utf16Path.h"
#include "slideshow/FileStore.h"
#include "slideshow/Slideshow.h"
#include "swf/SwfMovie.h"

namespace {

// The library's one movie: constructed when the library is loaded, destroyed
// when it is unloaded, emptied at the end of every call.
SwfMovie g_movie(std::make_unique<slideshow::FileStore>());
// Calls share the movie, so they take turns.
std::mutex g_movieMutex;

}  // namespace

extern "C" REELWRIGHT_API int REELWRIGHT_CALL JPEGtoSWF(const ReelwrightPathChar* output,
                                                        const ReelwrightPathChar* imageList,
                                                        const ReelwrightPathChar* angleList,
                                                        int width, int height, int frameRate,
                                                        int framesPerImage) {
  constexpr int kResult = 999;
  const platform::Utf16Path outputArg(output), imageListArg(imageList), angleListArg(angleList);
  const char16_t* outputPath = outputArg.get();
  const char16_t* imageListPath = imageListArg.get();
  const char16_t* angleListPath = angleListArg.get();
  if (outputPath == nullptr || imageListPath == nullptr || angleListPath == nullptr) return kResult;
  const std::lock_guard<std::mutex> lock(g_movieMutex);

  // The lists are read before the file is made, so that a show that cannot be
  // represented leaves no file at all.
  slideshow::Slides slides = slideshow::ReadLists(imageListPath, angleListPath);
  slides.width = static_cast<float>(width);
  slides.height = static_cast<float>(height);
  slides.framesPerImage = framesPerImage;
  if (!slideshow::CanRepresent(slides)) return kResult;

  if (g_movie.Create(outputPath, slides.width, slides.height,
                     static_cast<std::uint8_t>(frameRate & 0xFF))) {
    g_movie.SetBackgroundColor({0, 0, 0});
    slideshow::AddSlides(g_movie, slides);
    g_movie.Close();
  }
  g_movie.Reset();
  return kResult;
}
