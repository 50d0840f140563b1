// inkplate: a text file to a BMP image, through the Inkplate library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CliUtil.h"
#include "inkplate.h"
#include "platform/Gfx.h"

namespace {

constexpr const char* kUsage =
    "Usage: inkplate -o OUTPUT.bmp [options] TEXT.txt\n"
    "       inkplate -o OUTPUT.bmp [options] -     (the text from standard input)\n"
    "\n"
    "Draws the first 60 lines of a text file in bold Courier New, black on white,\n"
    "into a 24-bit bitmap and writes it as a BMP file. Line k starts at pixel\n"
    "(1, 1 + k x font height). A line longer than 999 characters goes on on the\n"
    "next line; a tab is drawn as one space; text is read as UTF-8, or else as\n"
    "Windows-1252. Text past the bitmap's edges is cut off, not wrapped.\n"
    "\n"
    "Options:\n"
    "  -o FILE     the BMP file to write (required; replaced if it exists)\n"
    "  -W PIXELS   bitmap width, 1 to 16384 (default: 640)\n"
    "  -H PIXELS   bitmap height, 1 to 16384 (default: 480); the pixel data\n"
    "              (width x 3 rounded up to 4, times height) may take at most 256 MiB\n"
    "  -f PIXELS   font height: the character cell's height and the distance from\n"
    "              one line to the next, 1 to 4096 (default: 16)\n"
    "  -h, --help  show this help\n";

// What the library reads at most: 60 lines of 999 characters, each of which
// may be a CR LF pair in the file.
constexpr std::size_t kMaxInputBytes = 60 * 999 * 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "inkplate: %s\n", message.c_str());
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

}  // namespace

int main(int argc, char** argv) {
  std::string output, input;
  int width = 640, height = 480, fontHeight = 16;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "-o" || arg == "-W" || arg == "-H" || arg == "-f") {
      if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
      const char* value = argv[++i];
      bool ok = true;
      if (arg == "-o") output = value;
      else if (arg == "-W") ok = cli::ParseInt(value, 1, platform::DibSection::kMaxSide, width);
      else if (arg == "-H") ok = cli::ParseInt(value, 1, platform::DibSection::kMaxSide, height);
      else ok = cli::ParseInt(value, 1, 4096, fontHeight);
      if (!ok) return Fail("invalid value '" + std::string(value) + "' for " + arg + " (see --help)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Fail("unknown option " + arg + " (see --help)");
    } else if (!input.empty()) {
      return Fail("give one text file, not several (see --help)");
    } else {
      input = arg;
    }
  }

  if (output.empty()) return Fail("no output file given: use -o OUTPUT.bmp (see --help)");
  if (input.empty()) return Fail("no text file given; use - for standard input (see --help)");
  const std::optional<platform::DibSection::Layout> layout =
      platform::DibSection::LayoutFor(width, height);
  if (!layout) {
    return Fail("a " + std::to_string(width) + "x" + std::to_string(height) +
                " bitmap would take more than 256 MiB: make it smaller");
  }
  if (input != "-") {
    if (const std::string why = cli::CheckReadableFile(input); !why.empty()) {
      return Fail("cannot read " + input + ": " + why);
    }
  }
  if (const std::string why = cli::CheckWritableOutput(output); !why.empty()) {
    return Fail("cannot write " + output + ": " + why);
  }
  std::error_code ignored;
  if (input != "-" && std::filesystem::equivalent(input, output, ignored)) {
    return Fail("the output file would replace the text file " + input);
  }
  platform::LogFont font;
  font.faceName = "Courier New";
  font.weight = 700;
  font.height = fontHeight;
  if (!platform::FindFontFile(font)) {
    return Fail("no bold Courier New, nor a font with its metrics, is installed "
                "(on Debian: apt-get install fonts-liberation)");
  }

  cli::TempFile temp("inkplate-text");
  if (input == "-") {
    if (!CopyStandardInput(temp)) return Fail("cannot save standard input to a temporary file");
    input = temp.Path();
  }

  // The library replaces the output only once the new file is whole; a file
  // that did not change shows it could not write.
  const cli::FileStamp before = cli::StampOf(output);
  Text2BMP(cli::ToUtf16(output).c_str(), cli::ToUtf16(input).c_str(), height, width, fontHeight);

  const long long expected = 54 + static_cast<long long>(layout->pixelBytes);
  const long long bytes = cli::FileSize(output);
  if (bytes < 0 || cli::StampOf(output) == before) return Fail("the bitmap could not be written to " + output);
  if (bytes != expected) {
    return Fail(output + " has " + std::to_string(bytes) + " bytes instead of " +
                std::to_string(expected));
  }
  std::printf("inkplate: %s: %dx%d, font height %d, %lld bytes\n", output.c_str(), width, height,
              fontHeight, bytes);
  return 0;
}
