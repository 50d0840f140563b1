// inkplate._inkplate: a text page drawn as the inkplate host draws it, with
// its checks and warnings, the bitmap handed back as bytes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include <inkplate.h>

#include "gfx/Gfx.h"
#include "python/src/Binding.h"
#include "textrender/FontCheck.h"
#include "textrender/TextPage.h"
#include "tools/CliUtil.h"
#include "tools/PageChecks.h"

namespace py = pybind11;
using binding::Failure;

namespace {

struct Page {
  std::string text;     // the text's bytes, or its file's path
  bool isPath = false;  // text is a path
  std::string output;   // empty: no file
  long long width = 0, height = 0, fontHeight = 0;
  std::string direction;
};

// The host's checks, the drawing and the bitmap's bytes; runs without the GIL.
binding::Outcome Draw(const Page& page) {
  binding::Outcome outcome;
  const struct {
    const char* name;
    long long value, max;
  } ranges[] = {{"width", page.width, INKPLATE_MAX_SIDE},
                {"height", page.height, INKPLATE_MAX_SIDE},
                {"font_height", page.fontHeight, INKPLATE_MAX_EM_PIXELS}};
  for (const auto& range : ranges) {
    if (std::string why = binding::CheckRange(range.name, range.value, 1, range.max); !why.empty())
      return outcome.Fail(Failure::Refused, std::move(why));
  }
  textrender::PageOptions options;
  if (const std::string wanted = cli::TakeDirection(page.direction, options.direction);
      !wanted.empty()) {
    return outcome.Fail(Failure::Refused,
                        "invalid value '" + page.direction + "' for direction: " + wanted);
  }
  options.width = static_cast<std::int32_t>(page.width);
  options.height = static_cast<std::int32_t>(page.height);
  options.fontHeight = static_cast<std::int32_t>(page.fontHeight);
  // The library's own layout of the pixels, and its limit.
  const std::optional<gfx::DibSection::Layout> layout =
      gfx::DibSection::LayoutFor(options.width, options.height);
  if (!layout)
    return outcome.Fail(Failure::Refused, cli::BitmapTooLarge(options.width, options.height));
  if (!textrender::DrawingFaceInstalled())
    return outcome.Fail(Failure::Environment, textrender::MissingDrawingFace());

  // These paths reach the library as UTF-16.
  for (const std::string* path : {&page.output, page.isPath ? &page.text : nullptr}) {
    if (path == nullptr) continue;
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty())
      return outcome.Fail(Failure::Refused, "cannot use " + *path + ": " + why);
  }
  // Text given as such is read from a file of its own, as the library reads
  // a file.
  platform::TempFile textFile("inkplate-text");
  std::string input = page.text, name = page.text;
  if (page.isPath) {
    if (const std::string why = cli::CheckReadableFile(input); !why.empty())
      return outcome.Fail(binding::ReadFailure(input), "cannot read " + input + ": " + why);
  } else {
    if (!binding::SaveTemporary(textFile, page.text))
      return outcome.Fail(Failure::System, "cannot save the text to a temporary file");
    input = textFile.Path();
    name = "the text";
  }
  if (!page.output.empty()) {
    if (const std::string why = cli::CheckWritableOutput(page.output); !why.empty())
      return outcome.Fail(Failure::System, "cannot write " + page.output + ": " + why);
    if (page.isPath && cli::SameFile(input, page.output))
      return outcome.Fail(Failure::Refused, "the output file would replace the text file " + input);
  }

  const textrender::PageReport report =
      textrender::DrawTextPage(outcome.bytes, cli::ToPathString<char16_t>(input).c_str(), options);
  // What the bitmap will not show as written; it is drawn all the same.
  for (const std::string& warning : textrender::PageWarnings(report))
    outcome.warnings.push_back(name + " " + warning);
  if (!report.written || outcome.bytes.size() != INKPLATE_BMP_HEADER_BYTES + layout->pixelBytes) {
    outcome.bytes.clear();
    return outcome.Fail(Failure::System, "the bitmap could not be drawn");
  }
  return outcome;
}

}  // namespace

PYBIND11_MODULE(_inkplate, module) {
  module.doc() = "The drawing of inkplate's pages (use the inkplate package).";
  const py::object category = binding::AddWarningCategory(
      module, "inkplate.InkplateWarning",
      "What a page will not show as given (characters no font draws, lines past the 60th, "
      "below the bitmap or cut at its edge, binary data); it is drawn all the same.");
  module.attr("MAX_SIDE") = INKPLATE_MAX_SIDE;
  module.attr("MAX_FONT_HEIGHT") = INKPLATE_MAX_EM_PIXELS;
  module.attr("MAX_LINES") = INKPLATE_MAX_LINES;
  module.attr("VERSION") = INKPLATE_VERSION_STRING;
  module.def(
      "draw",
      [category](const py::bytes& text, bool isPath, long long width, long long height,
                 long long fontHeight, const std::string& direction,
                 const std::optional<py::bytes>& output) {
        Page page{text,     isPath, output ? std::string(*output) : std::string(),
                  width,    height, fontHeight,
                  direction};
        binding::Outcome outcome;
        {
          const py::gil_scoped_release release;
          outcome = Draw(page);
        }
        return binding::Finish(outcome, category, page.output, "bitmap");
      },
      py::arg("text"), py::arg("is_path"), py::arg("width"), py::arg("height"),
      py::arg("font_height"), py::arg("direction"), py::arg("output"),
      "The BMP file's bytes; text is the text's bytes, or a path when is_path is true.");
}
