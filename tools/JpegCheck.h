// What the reelwright host learns from an image file before the call: the
// library embeds each file's bytes unchanged and never looks inside, so a
// PNG or a lossless JPEG would make a slideshow that players show black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "tools/CliUtil.h"

namespace cli {

struct JpegCheck {
  // Empty for a baseline, extended sequential (8-bit) or progressive JPEG;
  // otherwise what the file holds instead, as "a PNG image".
  std::string problem;
  // Why the file could not be read at all (then nothing else is set), as
  // the system says it, or "not a regular file".
  std::string unreadable;
  // The file's identity as it was opened (CheckJpegFile only).
  FileStamp stamp;
  // From the first frame header; 0 where it leaves a side to a later marker.
  int width = 0;
  int height = 0;
  int components = 0;  // 1 grey, 3 YCbCr, 4 CMYK or YCCK
};

// Reads up to out.size() bytes at offset into out; returns how many it read
// (fewer only at the end of the data).
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// What reelwright says of an image so checked, naming it `name`: why it
// refuses it (empty for a usable JPEG), and what it warns of it (empty when
// nothing).
std::string ImageRefusal(const JpegCheck& check, const std::string& name);
std::string ImageWarning(const JpegCheck& check, const std::string& name);

// Walks the marker segments from SOI to the first frame header (SOFn),
// reading only the few bytes of each segment's header.
JpegCheck CheckJpeg(const ReadAt& read);
JpegCheck CheckJpeg(std::span<const std::uint8_t> data);
// A file by a narrow path, taken as the library takes a list line (used byte
// for byte; on Windows UTF-8 when valid, else the ANSI code page): opened
// once, for reading, when it is a regular file.
JpegCheck CheckJpegFile(const std::string& path);

}  // namespace cli
