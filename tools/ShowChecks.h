// What the reelwright host checks of a show before the composer makes it,
// and warns about, in its words: the host's and the Python package's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/JpegCheck.h"

namespace cli {

// An image of a show: a file, by a path taken as the library takes a list
// line, or the image's bytes, held by the caller.
struct ShowImage {
  std::string path;  // with bytes: the name messages give it, when not empty
  std::optional<std::span<const std::uint8_t>> bytes;  // given instead of a file
};

struct ImageChecks {
  std::vector<JpegCheck> checks;  // one for each image looked into, in order
  // Empty when every image can be shown; otherwise why not, naming the
  // image: unreadable when it could not be read at all.
  std::string error;
  bool unreadable = false;
  std::size_t failed = 0;           // which image the error names
  unsigned long long tagBytes = 0;  // what the images take in the file, their tags included
};

// How messages name an image: a file as the library takes the line (UTF-8
// when valid, else the ANSI code page); bytes by the name given with them,
// else by their place, "#2".
std::string ImageName(const ShowImage& image, std::size_t index);

// Looks into every image before anything is written, in order, up to the
// first that cannot be shown: the library embeds the bytes unchanged, so
// anything but a JPEG that players decode would make a slideshow that shows
// nothing. What players may show wrongly is added to warnings. With
// keepFiles, the checks keep the files they opened where they may
// (JpegCheck::file): for a process of one thread, whose descriptor table
// grows without waiting for others.
ImageChecks CheckImages(std::span<const ShowImage> images, std::vector<std::string>& warnings,
                        bool keepFiles = false);

// Empty when a show of images whose tags take tagBytes, and of `frames`
// frames, fits an SWF file's 32-bit length; otherwise why not.
std::string CheckShowSize(unsigned long long tagBytes, unsigned long long frames);

// The angles of the list, read as the library reads them. An angle line
// whose number ends before the line does ("1,5", "45 deg") is read up to
// there: said once for each such line of the first `images` lines, the ones
// the show uses; and a list whose length is not the images' is said with
// both counts. Messages name the list angleName (its path, or what the
// host read it from).
std::vector<float> ReadAngles(const std::string& anglePath, const std::string& angleName,
                              std::size_t images, std::vector<std::string>& warnings);

// The warning of a show with no frame per image, given as `option` ("-k 0").
std::string NoFramesWarning(std::string_view option);

}  // namespace cli
