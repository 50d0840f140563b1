// The two list files of a slideshow: one entry per line.
#pragma once

#include <string>
#include <vector>

namespace slideshow {

// The lines of a text file without their line breaks (CR LF or LF). A last
// line without a line break is an entry too. A file that cannot be opened
// reads as empty.
std::vector<std::string> ReadListFile(const char16_t* path);

// The number at the start of an angle line, read as strtod does in the "C"
// locale (0 when there is none), rounded to single precision.
float ParseAngle(const std::string& line);

}  // namespace slideshow
