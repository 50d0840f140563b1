// reelwright._reelwright: a slideshow made as the reelwright host makes it,
// with its checks and warnings, the SWF file handed back as bytes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <reelwright.h>

#include "python/src/Binding.h"
#include "slideshow/Slideshow.h"
#include "swf/SwfMovie.h"
#include "swf/TagSink.h"
#include "tools/CliUtil.h"
#include "tools/JpegCheck.h"
#include "tools/ShowChecks.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
// The extra step lets the argument expand before # turns it into text; RW_STR2 used directly would
// give the macro's name instead of its number.
#define RW_STR(x) RW_STR2(x)

namespace py = pybind11;
using binding::Failure;

namespace {

// One call's arguments as plain C++ values, filled while the GIL is held so that Compose touches
// no Python object. The spans in images point into Python's own bytes, so those objects must
// outlive the Compose call.
struct Show {
  std::vector<cli::ShowImage> images;      // the bytes held by the caller's objects
  std::optional<long long> width, height;  // none: the first image's
  long long frameRate = 0, framesPerImage = 0;
  std::optional<std::vector<float>> angles;
  std::string angleList;  // a file of angles instead
  std::string layout;
  std::string output;  // empty: no file
};

// The host's checks, the composer and the file's bytes; runs without the
// GIL.
binding::Outcome Compose(const Show& show) {
  binding::Outcome outcome;
  // Each bound also protects a later narrowing: the frame rate ends up in a std::uint8_t, hence
  // 255, and the frames per image in an int. Zero frames per image is let through here and only
  // earns a warning further down.
  const struct {
    const char* name;
    std::optional<long long> value;
    long min, max;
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
  slideshow::Slides slides;
  if (show.layout == "photo") {
    slides.layout = slideshow::Layout::kPhoto;
  } else if (show.layout == "export") {
    slides.layout = slideshow::Layout::kExport;
  } else {
    return outcome.Fail(Failure::Refused,
                        "invalid value '" + show.layout + "' for layout: either photo or export");
  }
  for (const std::string* path : {&show.output, &show.angleList}) {
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty())
      return outcome.Fail(Failure::Refused, "cannot use " + *path + ": " + why);
  }
  const std::vector<cli::ShowImage>& images = show.images;
  if (images.empty()) return outcome.Fail(Failure::Refused, "no images given");
  if (images.size() > REELWRIGHT_MAX_IMAGES) {
    return outcome.Fail(Failure::Refused,
                        "too many images (at most " RW_STR(REELWRIGHT_MAX_IMAGES) ")");
  }
  // Both factors have been checked against their limits by now and framesPerImage is not negative,
  // so the cast keeps its value. The product needs its own check: 2 images of 40,000 frames each
  // pass the range check, yet make 80,000 frames, more than 65,535.
  const unsigned long long frames =
      images.size() * static_cast<unsigned long long>(show.framesPerImage);
  if (frames > REELWRIGHT_MAX_FRAMES) {
    return outcome.Fail(
        Failure::Refused,
        std::to_string(frames) + " frames exceed the format's 65,535; use fewer frames per image");
  }

  // The result is used to the end of the function: its checks run parallel to images and supply
  // the file stamps compared with the output and the headers given to the composer. On an error,
  // failed is the index of the image at fault. An unreadable one raises FileNotFoundError or
  // OSError by what is at its path, any other fault ValueError.
  const cli::ImageChecks looked = cli::CheckImages(images, outcome.warnings);
  if (!looked.error.empty()) {
    const cli::ShowImage& failed = images[looked.failed];
    return outcome.Fail(looked.unreadable ? binding::ReadFailure(failed.path) : Failure::Refused,
                        looked.error);
  }
  if (std::string why = cli::CheckShowSize(looked.tagBytes, frames); !why.empty())
    return outcome.Fail(Failure::Refused, std::move(why));
  // Angles given directly win over an angle list, which is then not read. Angles beyond the number
  // of images are dropped: 5 angles for 3 images keep the first 3, while 2 angles for 3 images are
  // passed on as 2.
  if (show.angles) {
    slides.rotate = true;
    slides.angles.assign(show.angles->begin(),
                         show.angles->begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(show.angles->size(), images.size())));
  } else if (!show.angleList.empty()) {
    if (const std::string why = cli::CheckReadableFile(show.angleList); !why.empty()) {
      return outcome.Fail(binding::ReadFailure(show.angleList),
                          "cannot read angle list " + show.angleList + ": " + why);
    }
    slides.rotate = true;
    slides.angles =
        cli::ReadAngles(show.angleList, show.angleList, images.size(), outcome.warnings);
  }
  if (show.framesPerImage == 0)
    outcome.warnings.push_back(cli::NoFramesWarning("frames_per_image=0"));
  // The output is checked before any temporary file is made or any composing done, so a call that
  // cannot deliver its file stops early. Finish does the writing itself.
  if (!show.output.empty()) {
    if (const std::string why = cli::CheckWritableOutput(show.output); !why.empty())
      return outcome.Fail(Failure::System, "cannot write " + show.output + ": " + why);
    // Stamps are compared rather than path strings, since one file can be reached under different
    // spellings. The angle list is guarded even when direct angles kept it from being read.
    const cli::FileStamp target = cli::StampOf(show.output);
    if (!show.angleList.empty() && cli::SameFile(target, cli::StampOf(show.angleList))) {
      return outcome.Fail(Failure::Refused,
                          "the output file would replace the angle list " + show.angleList);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (cli::SameFile(target, looked.checks[i].stamp)) {
        return outcome.Fail(Failure::Refused, "the output file would replace the image " +
                                                  cli::ImageName(images[i], i));
      }
    }
  }

  // Images given as bytes go to the composer as files of their own.
  std::vector<std::unique_ptr<platform::TempFile>> copies;
  // This loop adds one path and one header per image, in the order of images, so that the same
  // index means the same image in both lists. The TempFile objects sit in copies until the
  // function returns, which keeps them alive while WriteShow works from their paths.
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (images[i].bytes) {
      auto& copy = copies.emplace_back(std::make_unique<platform::TempFile>("reelwright-image"));
      const std::span<const std::uint8_t> bytes = *images[i].bytes;
      if (!binding::SaveTemporary(*copy,
                                  {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        return outcome.Fail(Failure::System, "cannot save image " + cli::ImageName(images[i], i) +
                                                 " to a temporary file");
      }
      slides.paths.push_back(copy->Path());
    } else {
      slides.paths.push_back(images[i].path);
    }
    slides.headers.push_back(looked.checks[i].header);
  }
  // images is not empty, as checked above, so checks[0] exists. Width and height fall back to the
  // stage separately: a width of 800 with no height, on a stage 640 by 480, gives 800 by 480, not
  // a scaled height.
  const slideshow::Stage stage = slideshow::StageOf(looked.checks[0].header, slides.layout);
  slides.width = static_cast<float>(show.width.value_or(stage.width));
  slides.height = static_cast<float>(show.height.value_or(stage.height));
  slides.framesPerImage = static_cast<int>(show.framesPerImage);

  // The movie takes ownership of the store, but the object itself does not move, so file stays
  // valid for as long as movie lives. It has to be bound before the std::move, which leaves store
  // null.
  auto store = std::make_unique<swf::MemoryStore>();
  swf::MemoryStore& file = *store;
  SwfMovie movie(std::move(store));
  if (slideshow::WriteShow(movie, u"", slides, static_cast<std::uint8_t>(show.frameRate)))
    outcome.bytes = file.TakeFile();
  // The bytes are still empty when WriteShow has failed, so this one test covers that case as well
  // as a file that came out empty.
  if (outcome.bytes.empty())
    return outcome.Fail(Failure::System, "the slideshow could not be made");
  return outcome;
}

}  // namespace

// compose works in three steps: the arguments are gathered into a Show with the GIL, Compose runs
// without it, and Finish takes it up again to warn, raise or return. The name in the macro must
// match that of the extension module Python imports.
PYBIND11_MODULE(_reelwright, module) {
  module.doc() = "The making of reelwright's slideshows (use the reelwright package).";
  const py::object category = binding::AddWarningCategory(
      module, "reelwright.ReelwrightWarning",
      "What a slideshow will not show as given (a CMYK JPEG, one cut short, no frames); it is "
      "made all the same.");
  // These come from the same macros Compose checks against, so the limits Python reads are the
  // ones enforced.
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
        // A path is copied into the Show, but a JPEG's bytes are only pointed at, which spares a
        // copy of each image. The pointers hold because images keeps a reference to every bytes
        // object until the lambda returns, and Python does not change a bytes object in place.
        for (const auto& [isPath, data] : images) {
          char* bytes = nullptr;
          Py_ssize_t size = 0;
          if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0)
            throw py::error_already_set();
          if (isPath) {
            show.images.push_back({std::string(bytes, static_cast<std::size_t>(size)), {}});
          } else {
            show.images.push_back({{},
                                   std::span(reinterpret_cast<const std::uint8_t*>(bytes),
                                             static_cast<std::size_t>(size))});
          }
        }
        show.width = width;
        show.height = height;
        show.frameRate = frameRate;
        show.framesPerImage = framesPerImage;
        show.angles = angles;
        // None becomes an empty string, which Compose takes as no angle list; output below works
        // the same way.
        show.angleList = angleList ? std::string(*angleList) : std::string();
        show.layout = layout;
        show.output = output ? std::string(*output) : std::string();
        // Declared outside the inner block so that it is still there for Finish once the GIL is
        // held again.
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
