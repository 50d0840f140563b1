// reelwright: JPEG files to an SWF slideshow, through the Reelwright library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "CliUtil.h"
#include "JpegSize.h"
#include "reelwright.h"

namespace {

constexpr const char* kUsage =
    "Usage: reelwright -o OUTPUT.swf [options] IMAGE.jpg...\n"
    "       reelwright -o OUTPUT.swf [options] -l LIST.txt\n"
    "\n"
    "Writes one SWF slideshow that shows each JPEG in turn, each slide above the last.\n"
    "\n"
    "Options:\n"
    "  -o FILE     the SWF file to write (required; replaced if it exists)\n"
    "  -l FILE     a list of JPEG paths, one per line, instead of IMAGE arguments\n"
    "  -a FILE     a list of rotation angles in degrees, one line per image\n"
    "              (default: no rotation; images without a line of their own get 0)\n"
    "  -W PIXELS   stage width, 1 to 1000000 (default: the first JPEG's width, else 320)\n"
    "  -H PIXELS   stage height, 1 to 1000000 (default: the first JPEG's height, else 240)\n"
    "  -r FPS      frame rate in frames per second, 1 to 255 (default: 12)\n"
    "  -k FRAMES   frames each image is shown, 0 to 65535 (default: 12)\n"
    "  -h, --help  show this help\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "reelwright: %s\n", message.c_str());
  return 1;
}

// The lines of a list file as the library reads them: LF or CR LF breaks, a
// last line without a break counts.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, listPath, anglePath;
  int width = 0, height = 0, frameRate = 12, framesPerImage = 12;
  std::vector<std::string> images;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool takesValue = arg == "-o" || arg == "-l" || arg == "-a" || arg == "-W" ||
                            arg == "-H" || arg == "-r" || arg == "-k";
    if (takesValue) {
      if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
      const char* value = argv[++i];
      bool ok = true;
      if (arg == "-o") output = value;
      else if (arg == "-l") listPath = value;
      else if (arg == "-a") anglePath = value;
      else if (arg == "-W") ok = cli::ParseInt(value, 1, 1000000, width);
      else if (arg == "-H") ok = cli::ParseInt(value, 1, 1000000, height);
      else if (arg == "-r") ok = cli::ParseInt(value, 1, 255, frameRate);
      else if (arg == "-k") ok = cli::ParseInt(value, 0, 65535, framesPerImage);
      if (!ok) return Fail("invalid value '" + std::string(value) + "' for " + arg + " (see --help)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Fail("unknown option " + arg + " (see --help)");
    } else {
      images.push_back(arg);
    }
  }

  if (output.empty()) return Fail("no output file given: use -o OUTPUT.swf (see --help)");
  if (!listPath.empty() && !images.empty()) return Fail("give either -l LIST or image files, not both");
  if (listPath.empty() && images.empty()) return Fail("no images given (see --help)");

  if (!listPath.empty()) {
    if (const std::string why = cli::CheckReadableFile(listPath); !why.empty()) {
      return Fail("cannot read list " + listPath + ": " + why);
    }
    if (!ReadLines(listPath, images)) return Fail("cannot read list " + listPath);
    if (images.empty()) return Fail("list " + listPath + " names no images");
  }
  // The frame count is 16-bit: decided before any image is looked at.
  const unsigned long long frames = images.size() * static_cast<unsigned long long>(framesPerImage);
  if (frames > 65535) {
    return Fail(std::to_string(frames) + " frames exceed the format's 65,535; use fewer frames per image");
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string& image = images[i];
    if (image.empty()) return Fail("image " + std::to_string(i + 1) + " has an empty path");
    if (image.find('\n') != std::string::npos) return Fail("image path with a line break: " + image);
    if (const std::string why = cli::CheckReadableFile(image); !why.empty()) {
      return Fail("cannot read image " + image + ": " + why);
    }
  }
  constexpr std::size_t kMaxImages = 21844;  // 16-bit character ids and depths
  if (images.size() > kMaxImages) {
    return Fail("too many images: " + std::to_string(images.size()) + " (at most 21844)");
  }
  if (!anglePath.empty()) {
    if (const std::string why = cli::CheckReadableFile(anglePath); !why.empty()) {
      return Fail("cannot read angle list " + anglePath + ": " + why);
    }
  }
  if (const std::string why = cli::CheckWritableOutput(output); !why.empty()) {
    return Fail("cannot write " + output + ": " + why);
  }

  if (width == 0 || height == 0) {
    std::ifstream in(images.front(), std::ios::binary);
    std::vector<std::uint8_t> head;
    head.resize(1 << 16);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<JpegSize> size = ReadJpegSize(head);
    if (width == 0) width = size ? size->width : 320;
    if (height == 0) height = size ? size->height : 240;
  }

  // Image arguments go to the library as a list file of their own.
  cli::TempFile temp("reelwright-list");
  if (listPath.empty()) {
    std::string text;
    for (const std::string& image : images) text += image + "\n";
    if (!temp.Write(text.data(), text.size()) || !temp.Close()) {
      return Fail("cannot write a temporary list file");
    }
    listPath = temp.Path();
  }

  // The library replaces the output only once the new file is whole; a file
  // that did not change shows it could not write.
  const cli::FileStamp before = cli::StampOf(output);
  JPEGtoSWF(cli::ToUtf16(output).c_str(), cli::ToUtf16(listPath).c_str(),
            cli::ToUtf16(anglePath).c_str(), width, height, frameRate, framesPerImage);

  const long long bytes = cli::FileSize(output);
  if (bytes <= 0 || cli::StampOf(output) == before) {
    return Fail("the slideshow could not be written to " + output);
  }
  std::printf("reelwright: %s: %zu image%s, %llu frame%s, %dx%d at %d fps, %lld bytes\n",
              output.c_str(), images.size(), images.size() == 1 ? "" : "s", frames,
              frames == 1 ? "" : "s", width, height, frameRate, bytes);
  return 0;
}
