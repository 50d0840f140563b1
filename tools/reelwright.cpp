// reelwright: JPEG files to an SWF slideshow, through the Reelwright library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <reelwright.h>

#include "slideshow/ListFile.h"
#include "slideshow/Slideshow.h"
#include "tools/Batch.h"
#include "tools/CliUtil.h"
#include "tools/Command.h"
#include "tools/JpegCheck.h"
#include "tools/ShowChecks.h"

// A limit macro spelled out in a string literal.
#define RW_STR2(x) #x
// The second level makes the preprocessor expand the argument before # is applied:
// RW_STR(REELWRIGHT_MAX_IMAGES) gives the limit's number, where RW_STR2 alone would give the
// macro's name.
#define RW_STR(x) RW_STR2(x)

namespace {

constexpr const char* kUsage =
    "Usage: reelwright -o OUTPUT.swf [options] IMAGE.jpg...\n"
    "       reelwright -o OUTPUT.swf [options] -l LIST.txt\n"
    "       reelwright -d OUTDIR [options] --each FOLDER...\n"
    "       reelwright -d OUTDIR [options] --each-list LIST.txt...\n"
    "\n"
    "Writes one SWF slideshow that shows each JPEG in turn, each slide above the last.\n"
    "Every image must be a baseline or progressive JPEG.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE     the SWF file to write (replaced if it exists)\n"
    "  -d, --output-dir DIR  make one slideshow per folder or list, as DIR/NAME.swf\n"
    "                        (DIR is made if it is missing, but not its parents)\n"
    "      --each            with -d: the arguments are folders; each folder's JPEG\n"
    "                        files (*.jpg, *.jpeg) in name order make FOLDER.swf\n"
    "      --each-list       with -d: the arguments are lists; LIST.txt makes LIST.swf\n"
    "  -j, --jobs N          with -d: slideshows made at once (default: one per core)\n"
    "  -q, --quiet           with -d: no progress line (it is shown only on a terminal)\n"
    "  -l, --list FILE       a list of JPEG paths, one per line, instead of IMAGE arguments\n"
    "  -a, --angles FILE     a list of rotation angles in degrees, one line per image\n"
    "                        (default: no rotation; with it, an image without a line gets 0,\n"
    "                        and an angle whose whole part is a multiple of 90 gets 0.05 more)\n"
    "      --layout LAYOUT   how each image is put on the stage (default: photo):\n"
    "                        photo: upright as its Exif orientation says, whole, centred,\n"
    "                        turned by its angle about its own centre;\n"
    "                        export: the library's JPEGtoSWF slides, the image pixel for\n"
    "                        pixel at the stage's top-left corner, turned about that corner\n"
    "  -W, --width PIXELS    stage width, 1 to " RW_STR(REELWRIGHT_MAX_STAGE_PIXELS) " (default: the first JPEG's width, else 320;\n"
    "                        with the photo layout, its width upright)\n"
    "  -H, --height PIXELS   stage height, 1 to " RW_STR(REELWRIGHT_MAX_STAGE_PIXELS) " (default: the first JPEG's height, else 240;\n"
    "                        with the photo layout, its height upright)\n"
    "  -r, --rate FPS        frame rate in frames per second, 1 to 255 (default: 12)\n"
    "  -k, --frames FRAMES   frames each image is shown, 0 to " RW_STR(REELWRIGHT_MAX_FRAMES) " (default: 12)\n"
    "  -s, --sync            once written, force the slideshow and its folder to disk\n"
    "                        (replacing a file is safe across a power cut without it)\n"
    "  -h, --help            show this help\n"
    "  -V, --version         show the version\n"
    "\n"
    "At most " RW_STR(REELWRIGHT_MAX_IMAGES) " images and " RW_STR(REELWRIGHT_MAX_FRAMES) " frames in all, at most\n"
    "2 GiB less 15 bytes (2,147,483,633) in one image, and at most 4 GiB\n"
    "(4,294,967,295 bytes) in the file: a show past them is refused before\n"
    "anything is written.\n"
    "\n"
    "With -d, a show that fails is reported and the others are made; the run ends\n"
    "with a summary (made, failed, time) and exits with 1 when any failed. Ctrl-C\n"
    "stops starting shows and lets those being written finish.\n";

// Long-only options take short names no command line can spell.
constexpr char kEach = 1;
constexpr char kEachList = 2;
constexpr char kLayout = 3;

constexpr cli::OptionInfo kOptions[] = {
    {'o', "output", true}, {kEach, "each", false},    {kEachList, "each-list", false},
    {'l', "list", true},   {'a', "angles", true},     {'W', "width", true},
    {'H', "height", true}, {'r', "rate", true},       {'k', "frames", true},
    {'s', "sync", false},  {kLayout, "layout", true},
};

// Which input, if any, the output path names too (by file identity: a link
// or another spelling of it included), as "the list L"; empty when none.
// The library would replace it with the slideshow.
std::string InputAtOutput(const std::string& output, const std::string& listPath,
                          const std::string& anglePath, const std::vector<std::string>& images,
                          const std::vector<cli::JpegCheck>& checks) {
  const cli::FileStamp target = cli::StampOf(output);
  if (!target.exists) return {};
  if (!listPath.empty() && cli::SameFile(target, cli::StampOf(listPath)))
    return "the list " + listPath;
  if (!anglePath.empty() && cli::SameFile(target, cli::StampOf(anglePath)))
    return "the angle list " + anglePath;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (cli::SameFile(target, checks[i].stamp)) return "the image " + cli::ListLineName(images[i]);
  }
  return {};
}

// The JPEG files of a folder (named *.jpg or *.jpeg, in any case), in name
// order, into images: empty when done, else why not.
std::string ListFolder(const std::string& folder, std::vector<std::string>& images) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(fs::path(std::u8string(folder.begin(), folder.end())), error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::u8string suffix = entries->path().extension().u8string();
    const std::string extension = cli::AsciiLower(std::string(suffix.begin(), suffix.end()));
    if (extension != ".jpg" && extension != ".jpeg") continue;
    if (std::error_code kind; entries->is_directory(kind)) continue;
    const std::u8string path = entries->path().u8string();
    images.emplace_back(path.begin(), path.end());
  }
  if (error) return "cannot read folder " + folder + ": " + error.message();
  std::ranges::sort(images);
  return {};
}

struct Show {
  std::string output;
  std::string listPath;             // the images' list, or
  std::vector<std::string> images;  // the images themselves
  std::string folder;               // the folder they were found in (--each)
  std::string anglePath;
  int width, height, frameRate, framesPerImage;  // width, height 0: the first image's
  bool sync;
  slideshow::Layout layout;
  unsigned long long frames = 0;  // once checked
  long long bytes = 0;            // once written
  std::string angleName = {};     // how messages name the angle list, when not by its path
  bool batch = false;             // one of the shows of -d
};

// Makes one slideshow: the checks the library cannot make, the composer,
// and the check that it wrote the file.
cli::Outcome MakeShow(Show& show) {
  cli::Outcome outcome;
  const auto fail = [&](std::string why) {
    outcome.error = std::move(why);
    return outcome;
  };
  const std::string& output = show.output;
  const std::string& anglePath = show.anglePath;
  const std::string& angleName = show.angleName.empty() ? anglePath : show.angleName;
  std::string listPath = show.listPath;
  std::vector<std::string>& images = show.images;
  int& width = show.width;
  int& height = show.height;
  const bool sync = show.sync;
  const int frameRate = show.frameRate;
  const int framesPerImage = show.framesPerImage;

  if (!show.folder.empty() && images.empty())
    return fail("folder " + show.folder + " holds no JPEG files (*.jpg, *.jpeg)");
  // A list from a pipe is read once, into a file: it is read here before
  // the library reads it.
  std::optional<cli::TempFile> listCopy;
  if (!listPath.empty() && cli::IsPipe(listPath)) {
    if (std::string why =
            cli::SaveReadOnceInput(listCopy, listPath, "list " + listPath, "reelwright-list");
        !why.empty())
      return fail(std::move(why));
    listPath = listCopy->Path();
  }
  // These paths reach the library as UTF-16.
  const std::string* const paths[] = {&output, &listPath, &anglePath};
  for (const std::string* path : paths) {
    if (const std::string why = cli::CheckUtf8Path(*path); !why.empty()) {
      return fail("cannot use " + *path + ": " + why);
    }
  }
  if (!listPath.empty()) {
    if (const std::string why = cli::CheckReadableFile(listPath); !why.empty()) {
      return fail("cannot read list " + show.listPath + ": " + why);
    }
    // The lines the library will read, read by the same code.
    images = slideshow::ReadListFile(cli::ToUtf16(listPath).c_str(), REELWRIGHT_MAX_IMAGES + 1);
    if (images.empty()) return fail("list " + show.listPath + " names no images");
    if (const std::size_t line = cli::ListCutLine(listPath); line > 0)
      outcome.warnings.push_back(cli::ListCutWarning("list " + show.listPath, line));
  }
  if (images.size() > REELWRIGHT_MAX_IMAGES) {
    return fail("too many images (at most " RW_STR(REELWRIGHT_MAX_IMAGES) ")");
  }
  const unsigned long long frames = show.frames =
      images.size() * static_cast<unsigned long long>(framesPerImage);
  // Decided before any image is looked at: the frame count is 16-bit.
  if (frames > REELWRIGHT_MAX_FRAMES) {
    return fail(std::to_string(frames) +
                " frames exceed the format's 65,535; use fewer frames per image");
  }

  std::vector<cli::ShowImage> given;
  given.reserve(images.size());
  for (const std::string& image : images) given.push_back({image, {}});
  // A single run is one thread (cli::RunBatch): its images stay open from
  // their checks to their copies. A batch's threads open them again.
  cli::ImageChecks looked = cli::CheckImages(given, outcome.warnings, !show.batch);
  if (!looked.error.empty()) return fail(looked.error);
  std::vector<cli::JpegCheck>& checks = looked.checks;
  if (const std::string why = cli::CheckShowSize(looked.tagBytes, frames); !why.empty())
    return fail(why);
  slideshow::Slides slides;
  if (!anglePath.empty()) {
    if (const std::string why = cli::CheckReadableFile(anglePath); !why.empty()) {
      return fail("cannot read angle list " + angleName + ": " + why);
    }
    slides.rotate = true;
    slides.angles = cli::ReadAngles(anglePath, angleName, images.size(), outcome.warnings);
  }
  if (framesPerImage == 0) outcome.warnings.push_back(cli::NoFramesWarning("-k 0"));
  if (const std::string why = cli::CheckWritableOutput(output); !why.empty()) {
    return fail("cannot write " + output + ": " + why);
  }
  if (const std::string input = InputAtOutput(output, listPath, anglePath, images, checks);
      !input.empty()) {
    return fail("the output file would replace " + input);
  }
  const slideshow::Stage stage = slideshow::StageOf(checks[0].header, show.layout);
  if (width == 0) width = stage.width;
  if (height == 0) height = stage.height;

  // The composer replaces the output only once the new file is whole; a
  // file that did not change shows it could not write.
  slides.paths = images;
  for (cli::JpegCheck& check : checks) {
    slides.headers.push_back(check.header);
    // The files the checks opened are copied from, not opened again.
    slides.files.push_back(
        check.file ? std::make_unique<slideshow::JpegFile>(
                         std::move(check.file), static_cast<std::uint64_t>(check.stamp.size))
                   : nullptr);
  }
  slides.width = static_cast<float>(width);
  slides.height = static_cast<float>(height);
  slides.framesPerImage = framesPerImage;
  slides.layout = show.layout;
  const cli::FileStamp before = cli::StampOf(output);
  slideshow::WriteShow(cli::ToUtf16(output).c_str(), slides, static_cast<std::uint8_t>(frameRate));

  show.bytes = cli::FileSize(output);
  if (show.bytes <= 0 || cli::StampOf(output) == before) {
    // At least what the images and the frames take.
    const std::string why = cli::WhyNotWritten(output, looked.tagBytes + 2 * frames);
    return fail("the slideshow could not be written to " + output +
                (why.empty() ? "" : ": " + why));
  }
  if (const std::string why = sync ? cli::SyncOutput(output) : ""; !why.empty()) {
    return fail("cannot force " + output + " to disk: " + why);
  }
  outcome.made = output + ": " + std::to_string(images.size()) +
                 (images.size() == 1 ? " image, " : " images, ") + std::to_string(frames) +
                 (frames == 1 ? " frame, " : " frames, ") + std::to_string(width) + "x" +
                 std::to_string(height) + " at " + std::to_string(frameRate) + " fps, " +
                 std::to_string(show.bytes) + " bytes";
  return outcome;
}

}  // namespace

int cli::HostMain(int argc, char** argv) {
  std::string output, listPath, anglePath;
  int width = 0, height = 0, frameRate = 12, framesPerImage = 12;
  bool sync = false, each = false, eachList = false;
  slideshow::Layout layout = slideshow::Layout::kPhoto;

  cli::Command command({"reelwright", kUsage, REELWRIGHT_VERSION_STRING, kOptions});
  const auto take = [&](const cli::Arguments::Option& option) -> std::string {
    switch (option.name) {
      case 'o': output = option.value; break;
      case kEach: each = true; break;
      case kEachList: eachList = true; break;
      case 's': sync = true; break;
      case 'l': listPath = option.value; break;
      case 'a': anglePath = option.value; break;
      case kLayout:
        if (option.value == "photo") layout = slideshow::Layout::kPhoto;
        else if (option.value == "export") layout = slideshow::Layout::kExport;
        else return "either photo or export";
        break;
      case 'W': return cli::TakeInt(option.value, 1, REELWRIGHT_MAX_STAGE_PIXELS, width);
      case 'H': return cli::TakeInt(option.value, 1, REELWRIGHT_MAX_STAGE_PIXELS, height);
      case 'r': return cli::TakeInt(option.value, 1, 255, frameRate);
      case 'k': return cli::TakeInt(option.value, 0, REELWRIGHT_MAX_FRAMES, framesPerImage);
    }
    return {};
  };
  if (const std::optional<int> exit = command.Parse(argc, argv, take)) return *exit;
  const std::vector<std::string>& operands = command.Operands();
  const std::string& outputDir = command.Batch().outputDir;
  const bool batch = command.IsBatch();

  // Angles from a pipe are read once, for every show.
  std::optional<cli::TempFile> angleCopy;
  const std::string angleName = anglePath;
  if (!anglePath.empty() && cli::IsPipe(anglePath)) {
    if (const std::string why = cli::SaveReadOnceInput(
            angleCopy, anglePath, "angle list " + anglePath, "reelwright-angles");
        !why.empty())
      return command.Fail(why);
    anglePath = angleCopy->Path();
  }

  // The inputs: in a batch, folders or lists, one show each; in a single
  // run, the one list given with -l, or none for the images of the command
  // line.
  std::vector<std::string> single;
  if (batch) {
    if (!output.empty()) return command.Fail("give either -o OUTPUT or -d OUTDIR, not both");
    if (each == eachList)
      return command.Fail("with -d, give --each FOLDER... or --each-list LIST... (see --help)");
    if (!listPath.empty()) return command.Fail("with -d, give lists as --each-list LIST...");
    if (operands.empty())
      return command.Fail(each ? "no folders given (see --help)" : "no lists given (see --help)");
    if (const std::string why = cli::CheckOutputFolder(outputDir); !why.empty())
      return command.Fail("cannot write to " + outputDir + ": " + why);
  } else {
    if (each || eachList || command.Batch().tuned)
      return command.Fail("--each, --each-list, -j and -q go with -d OUTDIR (see --help)");
    if (output.empty()) return command.Fail("no output file given: use -o OUTPUT.swf (see --help)");
    if (!listPath.empty() && !operands.empty())
      return command.Fail("give either -l LIST or image files, not both");
    if (listPath.empty() && operands.empty()) return command.Fail("no images given (see --help)");
    single.push_back(listPath);
  }
  cli::PathStream sources(batch ? std::span<const std::string>(operands) : single, {});
  if (const std::string why = sources.Open(); !why.empty()) return command.Fail(why);
  // A folder's show takes the folder's whole name, a list's its name
  // without the last extension.
  const auto outputName = [&](std::string_view source) {
    return cli::OutputName(source, ".swf", each ? cli::NamedAfter::Folder : cli::NamedAfter::File);
  };
  if (batch) {
    if (const std::string clash = cli::FindNameClash(sources, outputName); !clash.empty())
      return command.Fail(clash + ": nothing was written");
  }
  return command.Run(sources, [&](const std::string& source) {
    Show show{batch ? cli::JoinPath(outputDir, outputName(source)) : output,
              {},
              {},
              {},
              anglePath,
              width,
              height,
              frameRate,
              framesPerImage,
              sync,
              layout};
    show.angleName = angleName;
    show.batch = batch;
    if (batch) {
      if (std::string why = cli::CheckBatchOutput(show.output); !why.empty())
        return cli::Outcome{{}, std::move(why), {}};
    }
    if (each) {
      show.folder = source;
      if (std::string why = ListFolder(source, show.images); !why.empty())
        return cli::Outcome{{}, std::move(why), {}};
    } else if (batch || !source.empty()) {
      show.listPath = source;
    } else {
      show.images = operands;
    }
    return MakeShow(show);
  });
}
