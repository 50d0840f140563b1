// The two list files of a slideshow: one entry per line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <reelwright.h>

namespace slideshow {

// A line is kept up to this many bytes and the rest of it passed over: more
// than any path that the system can open (PATH_MAX), so that a path cut here
// fails to open just as the whole line would.
inline constexpr std::size_t kMaxLineBytes = REELWRIGHT_MAX_LIST_LINE_BYTES;

// The first maxLines lines of a text file without their line breaks (CR LF
// or LF). A last line without a line break is an entry too. A regular file
// or a pipe is read (see platform::OpenInput); anything else, or a file that
// cannot be opened, reads as empty.
std::vector<std::string> ReadListFile(const char16_t* path, std::size_t maxLines);

// The number at the start of an angle line, read as strtod does in the "C"
// locale (0 when there is none), rounded to single precision. When used is
// given, it is set to the bytes the number took, with the white space ahead
// of it (0 when there was no number): what follows is not read.
float ParseAngle(const std::string& line, std::size_t* used = nullptr);

}  // namespace slideshow
