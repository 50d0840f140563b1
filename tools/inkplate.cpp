// inkplate: a text file to a BMP image, through the Inkplate library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <inkplate.h>

#include "gfx/Gfx.h"
#include "textrender/FontCheck.h"
#include "tools/CliUtil.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
#define RW_STR(x) RW_STR2(x)

namespace {

constexpr const char* kUsage =
    "Usage: inkplate -o OUTPUT.bmp [options] TEXT.txt\n"
    "       inkplate -o OUTPUT.bmp [options] -     (the text from standard input)\n"
    "\n"
    "Draws the first " RW_STR(INKPLATE_MAX_LINES) " lines of a text file in bold Courier New, black on white,\n"
    "into a 24-bit bitmap and writes it as a BMP file. Line k starts at pixel\n"
    "(1, 1 + k x font height). A line longer than " RW_STR(INKPLATE_MAX_LINE_CHARS) " characters goes on on the\n"
    "next line; a tab is drawn as one space; text is read as UTF-8, or else as\n"
    "Windows-1252 (UTF-16 after its byte-order mark). Text past the bitmap's\n"
    "edges is cut off, not wrapped. Characters no installed font has are drawn\n"
    "as boxes, with a warning.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE          the BMP file to write (required; replaced if it exists)\n"
    "  -W, --width PIXELS         bitmap width, 1 to " RW_STR(INKPLATE_MAX_SIDE) " (default: 640)\n"
    "  -H, --height PIXELS        bitmap height, 1 to " RW_STR(INKPLATE_MAX_SIDE) " (default: 480); the pixel\n"
    "                             data (width x 3 rounded up to 4, times height) may\n"
    "                             take at most 256 MiB\n"
    "  -f, --font-height PIXELS   font height: the character cell's height and the\n"
    "                             distance from one line to the next, 1 to " RW_STR(INKPLATE_MAX_EM_PIXELS) "\n"
    "                             (default: 16)\n"
    "  -s, --sync                 once written, force the bitmap and its folder to disk\n"
    "                             (replacing a file is safe across a power cut without it)\n"
    "  -h, --help                 show this help\n"
    "  -V, --version              show the version\n";

constexpr cli::OptionSpec kOptions[] = {
    {'o', "output", true},      {'W', "width", true}, {'H', "height", true},
    {'f', "font-height", true}, {'s', "sync", false}, {'h', "help", false},
    {'V', "version", false},
};

// What the library reads at most: 60 lines of 999 characters, each of which
// may be a CR LF pair in the file.
constexpr std::size_t kMaxInputBytes = INKPLATE_MAX_LINES * INKPLATE_MAX_LINE_CHARS * 2;

int Fail(const std::string& message) {
  cli::Print(stderr, "inkplate: " + cli::Printable(message) + "\n");
  return 1;
}

// Standard input, as far as it can be drawn, saved to a temporary file.
bool CopyStandardInput(cli::TempFile& temp) {
  char buffer[8192];
  std::size_t total = 0;
  while (total < kMaxInputBytes) {
    const std::size_t want = std::min(sizeof buffer, kMaxInputBytes - total);
    const std::size_t got = std::fread(buffer, 1, want, stdin);
    if (got == 0) break;
    if (!temp.Write(buffer, got)) return false;
    total += got;
  }
  return !std::ferror(stdin) && temp.Close();
}

// What the bitmap will not show as written; it is drawn all the same.
void WarnAbout(const std::string& name, const textrender::TextFindings& findings) {
  if (findings.looksBinary) {
    cli::Print(stderr, "inkplate: warning: " + cli::Printable(name) +
                           " looks like binary data, not text\n");
  }
  if (findings.undrawable > 0) {
    std::string which;
    for (const char32_t c : findings.firstUndrawable) {
      char code[16];
      std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
      which += code;
    }
    if (findings.undrawable > findings.firstUndrawable.size()) which += " ...";
    cli::Print(stderr, "inkplate: warning: " + cli::Printable(name) + " holds " +
                           std::to_string(findings.undrawable) +
                           (findings.undrawable == 1 ? " character" : " characters") +
                           " that no installed font can draw (drawn as boxes):" + which + "\n");
  }
}

}  // namespace

int cli::HostMain(int argc, char** argv) {
  std::string output, input;
  int width = 640, height = 480, fontHeight = 16;
  bool sync = false;

  const cli::Arguments args = cli::ParseArguments(argc, argv, kOptions);
  if (!args.error.empty()) return Fail(args.error + " (see --help)");
  for (const cli::Arguments::Option& option : args.options) {
    const char* value = option.value.c_str();
    bool ok = true;
    switch (option.name) {
      case 'h': cli::Print(stdout, kUsage); return 0;
      case 'V': cli::Print(stdout, "inkplate " INKPLATE_VERSION_STRING "\n"); return 0;
      case 'o': output = value; break;
      case 's': sync = true; break;
      case 'W': ok = cli::ParseInt(value, 1, INKPLATE_MAX_SIDE, width); break;
      case 'H': ok = cli::ParseInt(value, 1, INKPLATE_MAX_SIDE, height); break;
      case 'f': ok = cli::ParseInt(value, 1, INKPLATE_MAX_EM_PIXELS, fontHeight); break;
    }
    if (!ok)
      return Fail("invalid value '" + option.value + "' for " + option.spelled + " (see --help)");
  }
  if (args.operands.size() > 1) return Fail("give one text file, not several (see --help)");
  if (!args.operands.empty()) input = args.operands.front();

  if (output.empty()) return Fail("no output file given: use -o OUTPUT.bmp (see --help)");
  if (input.empty()) return Fail("no text file given; use - for standard input (see --help)");
  // The library's own layout of the pixels, and its limit.
  const std::optional<gfx::DibSection::Layout> layout = gfx::DibSection::LayoutFor(width, height);
  if (!layout) {
    return Fail("a " + std::to_string(width) + "x" + std::to_string(height) +
                " bitmap would take more than " + std::to_string(INKPLATE_MAX_PIXEL_BYTES >> 20) +
                " MiB: make it smaller");
  }
  // These paths reach the library as UTF-16.
  for (const std::string* path : {&output, &input}) {
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty()) {
      return Fail("cannot use " + *path + ": " + why);
    }
  }
  if (input != "-") {
    if (const std::string why = cli::CheckReadableFile(input); !why.empty()) {
      return Fail("cannot read " + input + ": " + why);
    }
  }
  if (const std::string why = cli::CheckWritableOutput(output); !why.empty()) {
    return Fail("cannot write " + output + ": " + why);
  }
  if (input != "-" && cli::SameFile(input, output)) {
    return Fail("the output file would replace the text file " + input);
  }
  if (!textrender::DrawingFaceInstalled()) {
    return Fail(
        "no bold Courier New, nor a font with its metrics, is installed "
#ifdef _WIN32
        "(Windows installs it as courbd.ttf, \"Courier New Bold\", in its Fonts folder)");
#else
        "(on Debian: apt-get install fonts-liberation)");
#endif
  }

  // Standard input only is saved to a file, made when it is needed.
  std::optional<cli::TempFile> temp;
  const std::string name = input == "-" ? "standard input" : input;
  if (input == "-") {
    temp.emplace("inkplate-text");
    if (!CopyStandardInput(*temp)) return Fail("cannot save standard input to a temporary file");
    input = temp->Path();
  }
  WarnAbout(name, textrender::CheckText(cli::ToPathString<char16_t>(input).c_str()));

  // The library replaces the output only once the new file is whole; a file
  // that did not change shows it could not write.
  const cli::FileStamp before = cli::StampOf(output);
  Text2BMP(cli::ToPathString<InkplatePathChar>(output).c_str(),
           cli::ToPathString<InkplatePathChar>(input).c_str(), height, width, fontHeight);

  const long long expected = INKPLATE_BMP_HEADER_BYTES + static_cast<long long>(layout->pixelBytes);
  const long long bytes = cli::FileSize(output);
  if (bytes < 0 || cli::StampOf(output) == before)
    return Fail("the bitmap could not be written to " + output);
  if (bytes != expected) {
    return Fail(output + " has " + std::to_string(bytes) + " bytes instead of " +
                std::to_string(expected));
  }
  if (const std::string why = sync ? cli::SyncOutput(output) : ""; !why.empty()) {
    return Fail("cannot force " + output + " to disk: " + why);
  }
  cli::Print(stdout, "inkplate: " + cli::Printable(output) + ": " + std::to_string(width) + "x" +
                         std::to_string(height) + ", font height " + std::to_string(fontHeight) +
                         ", " + std::to_string(bytes) + " bytes\n");
  return 0;
}
