// The slide composer for the browser page, beside the export in the same
// WebAssembly module and called as the export is: the same list files in
// the module's file system, with a layout and a default stage.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>

#include "slideshow/FileStore.h"
#include "slideshow/Slideshow.h"

extern "C" {

// layout: 0 export, 1 photo. A width or height of 0 or less takes the
// first image's (slideshow::StageOf). Returns 1 when the file was written,
// else 0 (a show that cannot be represented, a file that cannot be made).
EMSCRIPTEN_KEEPALIVE int ComposeSlideshow(const char16_t* output, const char16_t* imageList,
                                          const char16_t* angleList, int width, int height,
                                          int frameRate, int framesPerImage, int layout) {
  if (output == nullptr || imageList == nullptr || angleList == nullptr) return 0;
  slideshow::Slides slides = slideshow::ReadLists(imageList, angleList);
  slides.layout = layout == 1 ? slideshow::Layout::kPhoto : slideshow::Layout::kExport;
  if (width <= 0 || height <= 0) {
    jpeg::Header first;
    if (!slides.paths.empty()) {
      const std::unique_ptr<slideshow::JpegFile> file =
          slideshow::JpegFile::Open(slides.paths[0].c_str());
      if (file) first = slideshow::ReadHeaderOf(*file);
    }
    const slideshow::Stage stage = slideshow::StageOf(first, slides.layout);
    if (width <= 0) width = stage.width;
    if (height <= 0) height = stage.height;
  }
  slides.width = static_cast<float>(width);
  slides.height = static_cast<float>(height);
  slides.framesPerImage = framesPerImage;
  const bool written =
      slideshow::WriteShow(output, slides, static_cast<std::uint8_t>(frameRate & 0xFF));
  return written ? 1 : 0;
}
}
