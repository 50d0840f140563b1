// The JPEG check of a file by path: opened once, read at offsets, and kept
// open for the show where it may be.
#include <algorithm>
#include <array>

#include "platform/File.h"
#include "platform/Host.h"
#include "tools/JpegCheck.h"

namespace cli {
namespace {

// Walks a file of `size` bytes read by `read`: its first 4 KiB in one read,
// where the frame header of most files lies, and the file again only past
// them.
jpeg::Header ReadHeaderWithPrefix(const jpeg::ReadAt& read, std::uint64_t size) {
  std::array<std::uint8_t, 4096> prefix;
  const std::size_t have = read(0, prefix);
  const bool whole = have < prefix.size();
  return jpeg::ReadHeader(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        if (whole || offset + out.size() <= have) {
          if (offset >= have) return 0;
          const std::size_t n = std::min<std::uint64_t>(out.size(), have - offset);
          std::copy_n(prefix.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
          return n;
        }
        return read(offset, out);
      },
      size);
}

}  // namespace

JpegCheck CheckJpegFile(const std::string& path, bool keep) {
  // Opened once, as the library opens it: a regular file only, without
  // blocking on anything else. Only when it cannot be is the path looked at
  // again, to say why.
  JpegCheck result;
  std::uint64_t size = 0;
  platform::File file = platform::OpenRegularFile(path.c_str(), size);
  if (!file) {
    result.unreadable = CheckReadableFile(path);
    if (result.unreadable.empty()) result.unreadable = "the file cannot be opened";
    return result;
  }
  result.stamp = platform::InfoOf(file.get());
  // Read at offsets, past the stream's buffer: it would read far more than
  // the few bytes of each segment header, once per seek.
  result.header = ReadHeaderWithPrefix(
      [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        return platform::ReadAt(file.get(), offset, out);
      },
      size);
  if (keep && result.stamp.exists && platform::MayKeepOpen(file.get()))
    result.file = std::move(file);
  return result;
}

}  // namespace cli
