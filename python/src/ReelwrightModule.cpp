// reelwright._reelwright: a slideshow made as the reelwright host makes it,
// with its checks and warnings, the SWF file handed back as bytes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <reelwright.h>

#include "python/src/Binding.h"
#include "slideshow/ListFile.h"
#include "slideshow/Slideshow.h"
#include "swf/SwfMovie.h"
#include "swf/TagSink.h"
#include "tools/CliUtil.h"
#include "tools/JpegCheck.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
#define RW_STR(x) RW_STR2(x)

namespace py = pybind11;
using binding::Failure;

namespace {

// The least each image adds to the file besides its bytes, and the least a
// show takes besides its images and frames (as the host counts them).
constexpr unsigned long long kImageTagBytes = 6 + 2 + 4;
constexpr unsigned long long kShowBytes = 8 + 1 + 4 + 5 + 2;

struct Image {
  bool isPath;            // data is a path, else the JPEG's bytes
  std::string_view data;  // held by the caller's bytes object
};

struct Show {
  std::vector<Image> images;
  std::optional<long long> width, height;  // none: the first image's
  long long frameRate = 0, framesPerImage = 0;
  std::optional<std::vector<float>> angles;
  std::string angleList;  // a file of angles instead
  std::string layout;
  std::string output;  // empty: no file
};

// The host's checks, the composition and the file's bytes; runs without the
// GIL.
binding::Outcome Compose(const Show& show) {
  binding::Outcome outcome;
  const struct {
    const char* name;
    std::optional<long long> value;
    long long min, max;
  } ranges[] = {{"width", show.width, 1, REELWRIGHT_MAX_STAGE_PIXELS},
                {"height", show.height, 1, REELWRIGHT_MAX_STAGE_PIXELS},
                {"frame_rate", show.frameRate, 1, 255},
                {"frames_per_image", show.framesPerImage, 0, REELWRIGHT_MAX_FRAMES}};
  for (const auto& range : ranges) {
    if (!range.value) continue;
    if (std::string why = binding::CheckRange(range.name, *range.value, range.min, range.max);
        !why.empty())
      return outcome.Fail(Failure::Refused, std::move(why));
  }
  // The slide composer with layouts is not in this build: its shows are the
  // export's.
  if (show.layout != "export") {
    return outcome.Fail(Failure::Refused, "layout '" + show.layout +
                                              "' is not available in this build: only 'export'");
  }
  for (const std::string* path : {&show.output, &show.angleList}) {
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty())
      return outcome.Fail(Failure::Refused, "cannot use " + *path + ": " + why);
  }
  const std::vector<Image>& images = show.images;
  if (images.empty()) return outcome.Fail(Failure::Refused, "no images given");
  if (images.size() > REELWRIGHT_MAX_IMAGES)
    return outcome.Fail(Failure::Refused,
                        "too many images (at most " RW_STR(REELWRIGHT_MAX_IMAGES) ")");
  const unsigned long long frames =
      images.size() * static_cast<unsigned long long>(show.framesPerImage);
  if (frames > REELWRIGHT_MAX_FRAMES) {
    return outcome.Fail(
        Failure::Refused,
        std::to_string(frames) + " frames exceed the format's 65,535; use fewer frames per image");
  }

  // Every image is looked into before anything is made: the library embeds
  // the bytes unchanged. Images given as bytes go to the library as files.
  slideshow::Slides slides;
  std::vector<std::unique_ptr<platform::TempFile>> copies;
  std::vector<cli::JpegCheck> checks;
  unsigned long long imageBytes = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Image& image = images[i];
    const std::string path(image.data);
    const std::string name = image.isPath ? cli::ListLineName(path) : "#" + std::to_string(i + 1);
    if (image.isPath && path.empty())
      return outcome.Fail(Failure::Refused,
                          "image " + std::to_string(i + 1) + " has an empty path");
    if (image.isPath && path.find('\n') != std::string::npos)
      return outcome.Fail(Failure::Refused, "image path with a line break: " + name);
    const cli::JpegCheck& check = checks.emplace_back(
        image.isPath
            ? cli::CheckJpegFile(path)
            : cli::CheckJpeg(std::span(reinterpret_cast<const std::uint8_t*>(image.data.data()),
                                       image.data.size())));
    if (!check.unreadable.empty()) {
      return outcome.Fail(binding::ReadFailure(path),
                          "cannot read image " + name + ": " + check.unreadable);
    }
    if (!check.problem.empty()) {
      return outcome.Fail(Failure::Refused, "cannot use image " + name + ": it is " +
                                                check.problem +
                                                ", not a baseline or progressive JPEG");
    }
    if (check.components == 4) {
      outcome.warnings.push_back(name +
                                 " is a CMYK or YCCK JPEG (4 components): players show it in "
                                 "wrong colours or not at all");
    }
    imageBytes +=
        (image.isPath ? static_cast<unsigned long long>(check.stamp.size) : image.data.size()) +
        kImageTagBytes;
    if (image.isPath) {
      slides.paths.push_back(path);
    } else {
      auto& copy = copies.emplace_back(std::make_unique<platform::TempFile>("reelwright-image"));
      if (!binding::SaveTemporary(*copy, image.data))
        return outcome.Fail(Failure::System, "cannot save image " + name + " to a temporary file");
      slides.paths.push_back(copy->Path());
    }
  }
  if (const unsigned long long total = imageBytes + kShowBytes + 2 * frames;
      total > REELWRIGHT_MAX_FILE_BYTES) {
    return outcome.Fail(Failure::Refused, "the slideshow would take at least " +
                                              cli::GroupDigits(total) +
                                              " bytes, and an SWF file holds at most " +
                                              cli::GroupDigits(REELWRIGHT_MAX_FILE_BYTES) +
                                              " (4 GiB): use fewer or smaller images");
  }
  if (show.angles) {
    slides.rotate = true;
    slides.angles = *show.angles;
  } else if (!show.angleList.empty()) {
    if (const std::string why = cli::CheckReadableFile(show.angleList); !why.empty()) {
      return outcome.Fail(binding::ReadFailure(show.angleList),
                          "cannot read angle list " + show.angleList + ": " + why);
    }
    slides.rotate = true;
    for (const std::string& line :
         slideshow::ReadListFile(cli::ToUtf16(show.angleList).c_str(), images.size()))
      slides.angles.push_back(slideshow::ParseAngle(line));
  }
  if (slides.angles.size() > images.size()) slides.angles.resize(images.size());
  if (!show.output.empty()) {
    if (const std::string why = cli::CheckWritableOutput(show.output); !why.empty())
      return outcome.Fail(Failure::System, "cannot write " + show.output + ": " + why);
    const cli::FileStamp target = cli::StampOf(show.output);
    if (target.exists && !show.angleList.empty() &&
        cli::SameFile(target, cli::StampOf(show.angleList)))
      return outcome.Fail(Failure::Refused,
                          "the output file would replace the angle list " + show.angleList);
    for (std::size_t i = 0; target.exists && i < images.size(); ++i) {
      if (images[i].isPath && cli::SameFile(target, checks[i].stamp)) {
        return outcome.Fail(Failure::Refused, "the output file would replace the image " +
                                                  cli::ListLineName(std::string(images[i].data)));
      }
    }
  }
  const auto side = [&](std::optional<long long> given, int first, int fallback) {
    return static_cast<float>(given ? *given : first > 0 ? first : fallback);
  };
  slides.width = side(show.width, checks[0].width, 320);
  slides.height = side(show.height, checks[0].height, 240);
  slides.framesPerImage = static_cast<int>(show.framesPerImage);

  // The export's composition, into memory.
  auto store = std::make_unique<swf::MemoryStore>();
  const swf::MemoryStore& file = *store;
  SwfMovie movie(std::move(store));
  if (slideshow::CanRepresent(slides) &&
      movie.Create(u"", slides.width, slides.height, static_cast<std::uint8_t>(show.frameRate))) {
    movie.SetBackgroundColor({0, 0, 0});
    slideshow::AddSlides(movie, slides);
    movie.Close();
  }
  outcome.bytes = file.File();
  if (outcome.bytes.empty())
    return outcome.Fail(Failure::System, "the slideshow could not be made");
  return outcome;
}

}  // namespace

PYBIND11_MODULE(_reelwright, module) {
  module.doc() = "The making of reelwright's slideshows (use the reelwright package).";
  const py::object category = binding::AddWarningCategory(
      module, "reelwright.ReelwrightWarning",
      "What a slideshow will not show as given (a CMYK JPEG); it is made all the same.");
  module.attr("MAX_IMAGES") = REELWRIGHT_MAX_IMAGES;
  module.attr("MAX_FRAMES") = REELWRIGHT_MAX_FRAMES;
  module.attr("MAX_STAGE_PIXELS") = REELWRIGHT_MAX_STAGE_PIXELS;
  module.attr("VERSION") = REELWRIGHT_VERSION_STRING;
  module.def(
      "compose",
      [category](const std::vector<std::pair<bool, py::bytes>>& images,
                 std::optional<long long> width, std::optional<long long> height,
                 long long frameRate, long long framesPerImage,
                 const std::optional<std::vector<float>>& angles,
                 const std::optional<py::bytes>& angleList, const std::string& layout,
                 const std::optional<py::bytes>& output) {
        Show show;
        for (const auto& [isPath, data] : images) {
          char* bytes = nullptr;
          Py_ssize_t size = 0;
          if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0)
            throw py::error_already_set();
          show.images.push_back({isPath, std::string_view(bytes, static_cast<std::size_t>(size))});
        }
        show.width = width;
        show.height = height;
        show.frameRate = frameRate;
        show.framesPerImage = framesPerImage;
        show.angles = angles;
        show.angleList = angleList ? std::string(*angleList) : std::string();
        show.layout = layout;
        show.output = output ? std::string(*output) : std::string();
        binding::Outcome outcome;
        {
          const py::gil_scoped_release release;
          outcome = Compose(show);
        }
        return binding::Finish(outcome, category, show.output, "slideshow");
      },
      py::arg("images"), py::arg("width"), py::arg("height"), py::arg("frame_rate"),
      py::arg("frames_per_image"), py::arg("angles"), py::arg("angle_list"), py::arg("layout"),
      py::arg("output"),
      "The SWF file's bytes; images are (is_path, bytes) pairs: a path, or a JPEG's bytes. "
      "A width or height of None takes the first image's.");
}
