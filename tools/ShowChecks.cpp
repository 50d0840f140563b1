#include "tools/ShowChecks.h"

#include <cstdio>
#include <utility>

#include <reelwright.h>

#include "slideshow/ListFile.h"

namespace cli {
namespace {

// The least each image adds to the file besides its bytes: the
// DefineBitsJPEG2 tag's long header, its id and its four leading markers.
constexpr unsigned long long kImageTagBytes = 6 + 2 + 4;
// The least a show takes besides its images and frames: the header (its
// fixed fields and at least one byte of frame rectangle), the background
// tag and the end tag.
constexpr unsigned long long kShowBytes = 8 + 1 + 4 + 5 + 2;

}  // namespace

std::string ImageName(const ShowImage& image, std::size_t index) {
  if (!image.bytes || !image.path.empty()) return ListLineName(image.path);
  // Appended: GCC 12 warns falsely (-Wrestrict) of "#" + a string.
  std::string name = "#";
  name += std::to_string(index + 1);
  return name;
}

ImageChecks CheckImages(std::span<const ShowImage> images, std::vector<std::string>& warnings,
                        bool keepFiles) {
  ImageChecks result;
  result.checks.reserve(images.size());
  const auto fail = [&](std::size_t i, std::string why, bool unreadable = false) {
    result.error = std::move(why);
    result.unreadable = unreadable;
    result.failed = i;
    return std::move(result);
  };
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ShowImage& image = images[i];
    const std::string name = ImageName(image, i);
    if (!image.bytes) {
      if (image.path.empty())
        return fail(i, "image " + std::to_string(i + 1) + " has an empty path");
      if (image.path.find('\n') != std::string::npos)
        return fail(i, "image path with a line break: " + name);
    }
    JpegCheck& check = result.checks.emplace_back();
    if (image.bytes) {
      check.header = jpeg::ReadHeader(*image.bytes);
    } else {
      check = CheckJpegFile(image.path, keepFiles);
    }
    if (!check.unreadable.empty())
      return fail(i, "cannot read image " + name + ": " + check.unreadable, true);
    if (!check.header.problem.empty()) {
      return fail(i, "cannot use image " + name + ": it is " + check.header.problem +
                         ", not a baseline or progressive JPEG");
    }
    const auto size =
        image.bytes ? image.bytes->size() : static_cast<unsigned long long>(check.stamp.size);
    // The library leaves out a larger image's bitmap: refused instead, before
    // anything is written.
    if (size > REELWRIGHT_MAX_IMAGE_BYTES) {
      return fail(i, "cannot use image " + name + ": it takes " + GroupDigits(size) +
                         " bytes, more than the " + GroupDigits(REELWRIGHT_MAX_IMAGE_BYTES) +
                         " an image may take (with the 14 bytes of its tag, the 2 GiB - 1 that "
                         "the tag's signed 32-bit length holds): use a smaller image");
    }
    if (check.header.components == 4) {
      warnings.push_back(name +
                         " is a CMYK or YCCK JPEG (4 components): Ruffle and ffmpeg show it "
                         "right, a player without CMYK JPEG support shows it in wrong colours");
    }
    if (!check.header.endsWithEoi) {
      warnings.push_back(name +
                         " does not end with an end-of-image marker: it may be cut "
                         "short, and then players show only part of it");
    }
    result.tagBytes += size + kImageTagBytes;
  }
  return result;
}

std::string CheckShowSize(unsigned long long tagBytes, unsigned long long frames) {
  const unsigned long long total = tagBytes + kShowBytes + 2 * frames;
  if (total <= REELWRIGHT_MAX_FILE_BYTES) return {};
  return "the slideshow would take at least " + GroupDigits(total) +
         " bytes, and an SWF file holds at most " + GroupDigits(REELWRIGHT_MAX_FILE_BYTES) +
         " (4 GiB): use fewer or smaller images";
}

// The angles of the list, read as the library reads them. An angle line
// whose number ends before the line does ("1,5", "45 deg") is read up to
// there: said once for each such line of the first `images` lines, the ones
// the show uses; and a list whose length is not the images' is said with
// both counts.
std::vector<float> ReadAngles(const std::string& anglePath, const std::string& angleName,
                              std::size_t images, std::vector<std::string>& warnings) {
  // A Ctrl-Z past the lines the show uses cuts nothing from it.
  if (const std::size_t line = ListCutLine(anglePath); line > 0 && line <= images)
    warnings.push_back(ListCutWarning("angle list " + angleName, line));
  const std::vector<std::string> lines =
      slideshow::ReadListFile(ToUtf16(anglePath).c_str(), REELWRIGHT_MAX_IMAGES);
  std::vector<float> angles;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t used = 0;
    const float angle = angles.emplace_back(slideshow::ParseAngle(lines[i], &used));
    const std::size_t last = lines[i].find_last_not_of(" \t\r\v\f");
    if (i >= images || last == std::string::npos || last < used) continue;
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(angle));
    warnings.push_back("angle list " + angleName + ", line " + std::to_string(i + 1) + ": \"" +
                       lines[i] + "\" is read as " + number +
                       " (the number ends before the line does)");
  }
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  if (lines.size() != images) {
    warnings.push_back("angle list " + angleName + " has " +
                       count(lines.size(), " line", " lines") + " for " +
                       count(images, " image", " images") +
                       (lines.size() < images ? ": the images past its last line get 0 degrees"
                                              : ": the lines past the last image are not used"));
  }
  return angles;
}

std::string NoFramesWarning(std::string_view option) {
  return "with " + std::string(option) +
         " no frame shows an image: the slideshow shows only its black background";
}

}  // namespace cli
