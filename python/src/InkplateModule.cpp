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
  std::string scratch;  // where Text2BMP may write the bitmap: a new file's path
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
  // The drawing entry with a paragraph direction is not in this build: its
  // pages are the export's, left to right.
  if (page.direction != "ltr") {
    return outcome.Fail(Failure::Refused, "direction '" + page.direction +
                                              "' is not available in this build: only 'ltr'");
  }
  const int width = static_cast<int>(page.width), height = static_cast<int>(page.height);
  const int fontHeight = static_cast<int>(page.fontHeight);
  // The library's own layout of the pixels, and its limit.
  const std::optional<gfx::DibSection::Layout> layout = gfx::DibSection::LayoutFor(width, height);
  if (!layout) return outcome.Fail(Failure::Refused, cli::BitmapTooLarge(width, height));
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
  cli::WarnAboutText(name, textrender::CheckText(cli::ToPathString<char16_t>(input).c_str()),
                     outcome.warnings);

  // The export writes only to a path: to a new file, read back.
  Text2BMP(cli::ToPathString<InkplatePathChar>(page.scratch).c_str(),
           cli::ToPathString<InkplatePathChar>(input).c_str(), height, width, fontHeight);
  const auto expected = INKPLATE_BMP_HEADER_BYTES + layout->pixelBytes;
  if (!binding::ReadWhole(page.scratch, outcome.bytes) || outcome.bytes.size() != expected) {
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
      "What a page will not show as given (characters no font draws, binary data); it is "
      "drawn all the same.");
  module.attr("MAX_SIDE") = INKPLATE_MAX_SIDE;
  module.attr("MAX_FONT_HEIGHT") = INKPLATE_MAX_EM_PIXELS;
  module.attr("MAX_LINES") = INKPLATE_MAX_LINES;
  module.attr("VERSION") = INKPLATE_VERSION_STRING;
  module.def(
      "draw",
      [category](const py::bytes& text, bool isPath, long long width, long long height,
                 long long fontHeight, const std::string& direction,
                 const std::optional<py::bytes>& output, const py::bytes& scratch) {
        Page page{text,      isPath, output ? std::string(*output) : std::string(),
                  width,     height, fontHeight,
                  direction, scratch};
        binding::Outcome outcome;
        {
          const py::gil_scoped_release release;
          outcome = Draw(page);
        }
        return binding::Finish(outcome, category, page.output, "bitmap");
      },
      py::arg("text"), py::arg("is_path"), py::arg("width"), py::arg("height"),
      py::arg("font_height"), py::arg("direction"), py::arg("output"), py::arg("scratch"),
      "The BMP file's bytes; text is the text's bytes, or a path when is_path is true; the "
      "bitmap is drawn to the new file scratch first.");
}
