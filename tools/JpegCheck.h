// What the reelwright host learns from an image file before it composes the
// show: the library embeds each file's bytes unchanged and never decodes
// them, so a PNG or a lossless JPEG would make a slideshow that players show
// black.
#pragma once

#include <string>

#include "jpeg/JpegHeader.h"
#include "platform/File.h"
#include "tools/CliUtil.h"

namespace cli {

struct JpegCheck {
  // Why the file could not be read at all (then nothing else is set), as
  // the system says it, or "not a regular file".
  std::string unreadable;
  // The file's identity as it was opened.
  FileStamp stamp;
  // What its bytes say (jpeg::ReadHeader).
  jpeg::Header header;
  // The file as it was opened, kept for the show to copy from when asked
  // and the process has descriptors to spare (platform::MayKeepOpen); else
  // null, and the file is opened again by its path.
  platform::File file;
};

// A file by a narrow path, taken as the library takes a list line (used byte
// for byte; on Windows UTF-8 when valid, else the ANSI code page): opened
// once, for reading, when it is a regular file; with keep, kept open where
// it may be.
JpegCheck CheckJpegFile(const std::string& path, bool keep = false);

}  // namespace cli
