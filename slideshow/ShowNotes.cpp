/*
 * Puts what a JPEG's header and an angle list's lines reveal into sentences for the user, and
 * prints nothing itself. A refusal is one string, empty when the image is usable; warnings gather
 * in a vector and stop nothing here. Angles go through ParseAngle, as in ReadLists, so the
 * warnings quote the values the slides get.
 */
#include "slideshow/ShowNotes.h"

#include <cstdio>

#include "slideshow/ListFile.h"

namespace slideshow {

std::string ImageRefusal(const jpeg::Header& header, const std::string& name) {
  if (header.problem.empty()) return {};
  return "cannot use image " + name + ": it is " + header.problem +
         ", not a baseline or progressive JPEG";
}

std::vector<std::string> ImageWarnings(const jpeg::Header& header, const std::string& name) {
  std::vector<std::string> warnings;
  if (header.components == 4) {
    warnings.push_back(name +
                       " is a CMYK or YCCK JPEG (4 components): Ruffle and ffmpeg show it right, a "
                       "player without CMYK JPEG support shows it in wrong colours");
  }
  if (!header.endsWithEoi) {
    warnings.push_back(name +
                       " does not end with an end-of-image marker: it may be cut short, and then "
                       "players show only part of it");
  }
  return warnings;
}

std::vector<float> ReadAngleLines(const std::vector<std::string>& lines, std::size_t images,
                                  const std::string& list, std::vector<std::string>& warnings) {
  std::vector<float> angles;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t used = 0;
    // Every line yields an angle, even a blank one (0) or one past the last image, so that indexes
    // match the lines.
    const float angle = angles.emplace_back(ParseAngle(lines[i], &used));
    const std::size_t last = lines[i].find_last_not_of(" \t\r\v\f");
    // used is a count and last an index: "90 deg" gives 2 and 5 and warns, "90 " gives 2 and 1 and
    // does not. "abc" takes no bytes, so it warns as read as 0.
    if (i >= images || last == std::string::npos || last < used) continue;
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(angle));
    warnings.push_back(list + ", line " + std::to_string(i + 1) + ": \"" + lines[i] +
                       "\" is read as " + number + " (the number ends before the line does)");
  }
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  // Blank lines count too. Images without a line get angle 0 in AddSlides.
  if (lines.size() != images) {
    warnings.push_back(list + " has " + count(lines.size(), " line", " lines") + " for " +
                       count(images, " image", " images") +
                       (lines.size() < images ? ": the images past its last line are not turned"
                                              : ": the lines past the last image are not used"));
  }
  return angles;
}

std::string NoFramesWarning(const std::string& setting) {
  return "with " + setting +
         " no frame shows an image: the slideshow shows only its black background";
}

}  // namespace slideshow
