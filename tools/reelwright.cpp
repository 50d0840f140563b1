// reelwright: JPEG files to an SWF slideshow, through the Reelwright library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <reelwright.h>

#include "slideshow/ListFile.h"
#include "tools/CliUtil.h"
#include "tools/JpegCheck.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
// The second level makes the preprocessor expand the argument before # is applied:
// RW_STR(REELWRIGHT_MAX_IMAGES) gives the limit's number, where RW_STR2 alone would give the
// macro's name.
#define RW_STR(x) RW_STR2(x)

namespace {

// The limits come from the library's macros, but the defaults (320, 240, 12 and 12) are typed out
// here and must be kept in step with the values HostMain uses.
constexpr const char* kUsage =
    "Usage: reelwright -o OUTPUT.swf [options] IMAGE.jpg...\n"
    "       reelwright -o OUTPUT.swf [options] -l LIST.txt\n"
    "\n"
    "Writes one SWF slideshow that shows each JPEG in turn, each slide above the last.\n"
    "Every image must be a baseline or progressive JPEG.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE     the SWF file to write (required; replaced if it exists)\n"
    "  -l, --list FILE       a list of JPEG paths, one per line, instead of IMAGE arguments\n"
    "  -a, --angles FILE     a list of rotation angles in degrees, one line per image\n"
    "                        (default: no rotation; with it, an image without a line gets 0,\n"
    "                        and an angle whose whole part is a multiple of 90 gets 0.05 more)\n"
    "  -W, --width PIXELS    stage width, 1 to " RW_STR(REELWRIGHT_MAX_STAGE_PIXELS) " (default: the first JPEG's width, else 320)\n"
    "  -H, --height PIXELS   stage height, 1 to " RW_STR(REELWRIGHT_MAX_STAGE_PIXELS) " (default: the first JPEG's height, else 240)\n"
    "  -r, --rate FPS        frame rate in frames per second, 1 to 255 (default: 12)\n"
    "  -k, --frames FRAMES   frames each image is shown, 0 to " RW_STR(REELWRIGHT_MAX_FRAMES) " (default: 12)\n"
    "  -s, --sync            once written, force the slideshow and its folder to disk\n"
    "                        (replacing a file is safe across a power cut without it)\n"
    "  -h, --help            show this help\n"
    "  -V, --version         show the version\n"
    "\n"
    "At most " RW_STR(REELWRIGHT_MAX_IMAGES) " images and " RW_STR(REELWRIGHT_MAX_FRAMES) " frames in all.\n";

// Each letter here needs its case in HostMain's switch: that has no default, so an option without
// a case would be accepted and do nothing.
constexpr cli::OptionSpec kOptions[] = {
    {'o', "output", true}, {'l', "list", true},     {'a', "angles", true}, {'W', "width", true},
    {'H', "height", true}, {'r', "rate", true},     {'k', "frames", true}, {'s', "sync", false},
    {'h', "help", false},  {'V', "version", false},
};

// Escapes the whole message, so callers pass paths as they are; the warnings, printed without it,
// call Printable on each part themselves. The result is the exit status, hence "return Fail(...)".
int Fail(const std::string& message) {
  cli::Print(stderr, "reelwright: " + cli::Printable(message) + "\n");
  return 1;
}

// An angle line whose number ends before the line does ("1,5", "45 deg") is
// read up to there, as the library reads it: said once for each such line
// of the first `images` lines, the ones the show uses.
void WarnOfCutAngles(const std::string& anglePath, std::size_t images) {
  // Reading stops after one line per image, so surplus angle lines are not warned about.
  const std::vector<std::string> lines =
      slideshow::ReadListFile(cli::ToUtf16(anglePath).c_str(), images);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t used = 0;
    const float angle = slideshow::ParseAngle(lines[i], &used);
    // The line is reported if anything but blanks stands at or after the number's end. "45 deg"
    // has used = 2 and last = 5 and is reported; "45  " has last = 1 and is not. A blank line
    // gives npos, the largest size_t, so it needs the test of its own.
    const std::size_t last = lines[i].find_last_not_of(" \t\r\v\f");
    if (last == std::string::npos || last < used) continue;
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(angle));
    cli::Print(stderr, "reelwright: warning: angle list " + cli::Printable(anglePath) + ", line " +
                           std::to_string(i + 1) + ": \"" + cli::Printable(lines[i]) +
                           "\" is read as " + number + " (the number ends before the line does)\n");
  }
}

// Which input, if any, the output path names too (by file identity: a link
// or another spelling of it included), as "the list L"; empty when none.
// The library would replace it with the slideshow.
std::string InputAtOutput(const std::string& output, const std::string& listPath,
                          const std::string& anglePath, const std::vector<std::string>& images,
                          const std::vector<cli::JpegCheck>& checks) {
  const cli::FileStamp target = cli::StampOf(output);
  // With no file at the output path there is nothing to replace, and no input can be the same
  // file.
  if (!target.exists) return {};
  if (!listPath.empty() && cli::SameFile(target, cli::StampOf(listPath)))
    return "the list " + listPath;
  if (!anglePath.empty() && cli::SameFile(target, cli::StampOf(anglePath)))
    return "the angle list " + anglePath;
  // images and checks run in parallel: checks[i] must come from images[i]. The stamp kept there
  // saves asking for the file's identity again.
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (cli::SameFile(target, checks[i].stamp)) return "the image " + images[i];
  }
  return {};
}

}  // namespace

// Works in three stages: settle the options, check every input and the output, then call the
// library and judge the result by the file it leaves. Each failure returns at once with status 1,
// so a bad argument or image is found before the output is touched.
int cli::HostMain(int argc, char** argv) {
  std::string output, listPath, anglePath;
  // Zero means "not given" for width and height; ParseInt's lower bound of 1 keeps a user from
  // entering it. Both are filled in once the first image has been checked.
  int width = 0, height = 0, frameRate = 12, framesPerImage = 12;
  bool sync = false;

  const cli::Arguments args = cli::ParseArguments(argc, argv, kOptions);
  if (!args.error.empty()) return Fail(args.error + " (see --help)");
  // Options take effect in the order given: the last of a repeated option wins, and -h or -V ends
  // the run before later values are checked.
  for (const cli::Arguments::Option& option : args.options) {
    const char* value = option.value.c_str();
    bool ok = true;
    switch (option.name) {
      case 'h': cli::Print(stdout, kUsage); return 0;
      case 'V': cli::Print(stdout, "reelwright " REELWRIGHT_VERSION_STRING "\n"); return 0;
      case 'o': output = value; break;
      case 's': sync = true; break;
      case 'l': listPath = value; break;
      case 'a': anglePath = value; break;
      case 'W': ok = cli::ParseInt(value, 1, REELWRIGHT_MAX_STAGE_PIXELS, width); break;
      case 'H': ok = cli::ParseInt(value, 1, REELWRIGHT_MAX_STAGE_PIXELS, height); break;
      case 'r': ok = cli::ParseInt(value, 1, 255, frameRate); break;
      case 'k': ok = cli::ParseInt(value, 0, REELWRIGHT_MAX_FRAMES, framesPerImage); break;
    }
    if (!ok)
      return Fail("invalid value '" + option.value + "' for " + option.spelled + " (see --help)");
  }
  std::vector<std::string> images = args.operands;

  if (output.empty()) return Fail("no output file given: use -o OUTPUT.swf (see --help)");
  // After these two tests exactly one source is set, so an empty listPath means that the images
  // came as arguments.
  if (!listPath.empty() && !images.empty())
    return Fail("give either -l LIST or image files, not both");
  if (listPath.empty() && images.empty()) return Fail("no images given (see --help)");

  // These paths reach the library as UTF-16.
  for (const std::string* path : {&output, &listPath, &anglePath}) {
    // Options not given pass through here as empty paths, so CheckUtf8Path must find nothing wrong
    // with an empty string.
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty()) {
      return Fail("cannot use " + *path + ": " + why);
    }
  }
  if (!listPath.empty()) {
    if (const std::string why = cli::CheckReadableFile(listPath); !why.empty()) {
      return Fail("cannot read list " + listPath + ": " + why);
    }
    // The lines the library will read, read by the same code.
    images = slideshow::ReadListFile(cli::ToUtf16(listPath).c_str(), REELWRIGHT_MAX_IMAGES + 1);
    if (images.empty()) return Fail("list " + listPath + " names no images");
  }
  // A list is read up to one line past the limit, so a longer one arrives here with an entry too
  // many and is refused instead of silently cut.
  if (images.size() > REELWRIGHT_MAX_IMAGES) {
    return Fail("too many images (at most " RW_STR(REELWRIGHT_MAX_IMAGES) ")");
  }
  // The cast widens the product to at least 64 bits even where size_t has 32. For example, 100
  // images at 655 frames make 65,500 and pass; at 656 they make 65,600 and are refused.
  const unsigned long long frames = images.size() * static_cast<unsigned long long>(framesPerImage);
  // Decided before any image is looked at: the frame count is 16-bit.
  if (frames > REELWRIGHT_MAX_FRAMES) {
    return Fail(std::to_string(frames) +
                " frames exceed the format's 65,535; use fewer frames per image");
  }

  // Every image is looked into before anything is written: the library
  // embeds the bytes unchanged, so anything but a JPEG that players decode
  // would make a slideshow that shows nothing.
  std::vector<cli::JpegCheck> checks;
  checks.reserve(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string& image = images[i];
    if (image.empty()) return Fail("image " + std::to_string(i + 1) + " has an empty path");
    // Image arguments are later written to a list file one per line, where a line break would
    // split one path into two entries and shift the images after it against their angles.
    if (image.find('\n') != std::string::npos)
      return Fail("image path with a line break: " + image);
    // The result is kept for later: its stamp serves InputAtOutput, and the first image's
    // dimensions the default stage size.
    const cli::JpegCheck& check = checks.emplace_back(cli::CheckJpegFile(cli::FsPath(image)));
    if (!check.unreadable.empty())
      return Fail("cannot read image " + image + ": " + check.unreadable);
    if (!check.problem.empty()) {
      return Fail("cannot use image " + image + ": it is " + check.problem +
                  ", not a baseline or progressive JPEG");
    }
    if (check.components == 4) {
      cli::Print(stderr, "reelwright: warning: " + cli::Printable(image) +
                             " is a CMYK or YCCK JPEG (4 components): players show it in wrong "
                             "colours or not at all\n");
    }
  }
  if (!anglePath.empty()) {
    if (const std::string why = cli::CheckReadableFile(anglePath); !why.empty()) {
      return Fail("cannot read angle list " + anglePath + ": " + why);
    }
    WarnOfCutAngles(anglePath, images.size());
  }
  if (const std::string why = cli::CheckWritableOutput(output); !why.empty()) {
    return Fail("cannot write " + output + ": " + why);
  }
  // By now checks holds one entry per image, since the loop above returns at the first one it
  // cannot use.
  if (const std::string input = InputAtOutput(output, listPath, anglePath, images, checks);
      !input.empty()) {
    return Fail("the output file would replace " + input);
  }
  // Each side is chosen by itself, without keeping proportions: -W 800 with a first JPEG of
  // 1024x768 gives a stage of 800x768. checks[0] exists because an empty image list was refused
  // earlier.
  if (width == 0) width = checks[0].width > 0 ? checks[0].width : 320;
  if (height == 0) height = checks[0].height > 0 ? checks[0].height : 240;

  // Image arguments go to the library as a list file of their own.
  cli::TempFile temp("reelwright-list");
  // temp is declared outside this branch so that it outlives the library call that reads its file.
  if (listPath.empty()) {
    std::string text;
    for (const std::string& image : images) text += image + "\n";
    if (!temp.Write(text.data(), text.size()) || !temp.Close()) {
      return Fail("cannot write a temporary list file");
    }
    // Set only now, after InputAtOutput, so that the checks and messages above deal with the
    // user's own list alone.
    listPath = temp.Path();
  }

  // The library replaces the output only once the new file is whole; a file
  // that did not change shows it could not write.
  const cli::FileStamp before = cli::StampOf(output);
  // The last four arguments are plain integers, so the compiler would not notice a swap. Width
  // comes before height here, unlike in Text2BMP.
  JPEGtoSWF(cli::ToPathString<ReelwrightPathChar>(output).c_str(),
            cli::ToPathString<ReelwrightPathChar>(listPath).c_str(),
            cli::ToPathString<ReelwrightPathChar>(anglePath).c_str(), width, height, frameRate,
            framesPerImage);

  const long long bytes = cli::FileSize(output);
  // Size alone would not do: an older slideshow left in place also has bytes, and only its
  // unchanged stamp tells it from a new one.
  if (bytes <= 0 || cli::StampOf(output) == before) {
    return Fail("the slideshow could not be written to " + output);
  }
  if (const std::string why = sync ? cli::SyncOutput(output) : ""; !why.empty()) {
    return Fail("cannot force " + output + " to disk: " + why);
  }
  // Shows the stage size actually used, defaults included. Success goes to standard output,
  // warnings and errors to standard error.
  cli::Print(stdout, "reelwright: " + cli::Printable(output) + ": " +
                         std::to_string(images.size()) +
                         (images.size() == 1 ? " image, " : " images, ") + std::to_string(frames) +
                         (frames == 1 ? " frame, " : " frames, ") + std::to_string(width) + "x" +
                         std::to_string(height) + " at " + std::to_string(frameRate) + " fps, " +
                         std::to_string(bytes) + " bytes\n");
  return 0;
}
