// What every front end (the reelwright host, the page, the packages) says
// of a show's inputs before it is made, in the same words: the images it
// refuses, and what players will not show as given, made all the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "jpeg/JpegHeader.h"

namespace slideshow {

// Why a show refuses the image named `name`: it is not a JPEG players
// decode. Empty when the show takes it.
std::string ImageRefusal(const jpeg::Header& header, const std::string& name);

// What players will not show of the image as it is: a CMYK or YCCK JPEG, one
// without its end-of-image marker.
std::vector<std::string> ImageWarnings(const jpeg::Header& header, const std::string& name);

// The angles of an angle list's lines for a show of `images` images, as the
// library reads them (ParseAngle), with what is not taken as written, the
// list named as `list` ("angle list a.txt"): a line whose number ends before
// the line does, among the lines the show uses, and a list whose length is
// not the images'.
std::vector<float> ReadAngleLines(const std::vector<std::string>& lines, std::size_t images,
                                  const std::string& list, std::vector<std::string>& warnings);

// That a show whose images take no frame shows none of them, the setting
// spelled as `setting` ("-k 0").
std::string NoFramesWarning(const std::string& setting);

}  // namespace slideshow
