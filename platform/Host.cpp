// What the hosts' temporary files do alike on every system, over the file
// each system makes (HostPosix.cpp, HostWin32.cpp).
#include <algorithm>

#include "platform/Host.h"

namespace platform {

bool TempFile::Write(const void* data, std::size_t size) {
  return file_ && std::fwrite(data, 1, size, file_.get()) == size;
}

bool TempFile::CopyFrom(std::FILE* stream, std::uint64_t most) {
  char buffer[65536];
  while (most > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, most));
    const std::size_t got = std::fread(buffer, 1, want, stream);
    if (got == 0) break;
    if (!Write(buffer, got)) return false;
    most -= got;
  }
  return std::ferror(stream) == 0;
}

bool TempFile::Finish() {
  return file_ && std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
}

}  // namespace platform
