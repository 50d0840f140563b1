// The native calls that bench/packages-bench.py times the packages against,
// in one process, call after call: the drawing entry with options
// (textrender::DrawTextPage, the BMP's bytes into memory, as the packages
// hand them over) and the slide composer (slideshow::WriteShow through a
// movie kept in memory), each with the hosts' defaults. It reads one
// request a line on standard input and answers each with the seconds a call
// took, the median of the request's calls being the script's to take:
//   page TEXT_PATH CALLS          60-line page: 640 x 480, font height 16, auto
//   show LIST_PATH CALLS          the list's JPEGs: photo layout, first image's
//                                 stage, 12 frames a second, 12 an image
// answered "SECONDS BYTES" (the mean time of a call and the size of its file).
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "slideshow/FileStore.h"
#include "slideshow/Slideshow.h"
#include "swf/SwfMovie.h"
#include "swf/TagSink.h"
#include "textrender/TextPage.h"

namespace {

std::u16string Wide(const std::string& path) { return {path.begin(), path.end()}; }

std::size_t DrawPage(const std::u16string& text) {
  std::vector<std::uint8_t> bmp;
  const textrender::PageReport report = textrender::DrawTextPage(bmp, text.c_str(), {});
  return report.written ? bmp.size() : 0;
}

std::size_t MakeShow(const std::u16string& list) {
  slideshow::Slides slides = slideshow::ReadLists(list.c_str(), u"");
  slides.layout = slideshow::Layout::kPhoto;
  jpeg::Header first;
  if (!slides.paths.empty()) {
    const std::unique_ptr<slideshow::JpegFile> file = slideshow::JpegFile::Open(slides.paths[0].c_str());
    if (file) first = slideshow::ReadHeaderOf(*file);
  }
  const slideshow::Stage stage = slideshow::StageOf(first, slides.layout);
  slides.width = static_cast<float>(stage.width);
  slides.height = static_cast<float>(stage.height);
  slides.framesPerImage = 12;
  auto store = std::make_unique<swf::MemoryStore>();
  swf::MemoryStore& file = *store;
  SwfMovie movie(std::move(store));
  if (!slideshow::WriteShow(movie, u"", slides, 12)) return 0;
  return file.TakeFile().size();
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream request(line);
    std::string kind, path;
    int calls = 0;
    if (!(request >> kind >> path >> calls) || calls < 1 || (kind != "page" && kind != "show")) {
      std::cerr << "packages_bench: cannot read the request: " << line << '\n';
      return 2;
    }
    const std::u16string wide = Wide(path);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) bytes = kind == "page" ? DrawPage(wide) : MakeShow(wide);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (bytes == 0) {
      std::cerr << "packages_bench: the " << kind << " could not be made from " << path << '\n';
      return 1;
    }
    std::cout << took.count() / calls << ' ' << bytes << std::endl;
  }
  return 0;
}
