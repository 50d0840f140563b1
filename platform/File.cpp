// The part of the file layer that every system shares: copies through memory
// where the kernel cannot copy. What each system
// does its own way lives in FilePosix.cpp.
#include "platform/File.h"

#include <algorithm>
#include <vector>

#include "platform/FileNative.h"

namespace platform {
namespace {

// Through user memory, one block at a time.
std::uint64_t CopyThroughBuffer(std::FILE* in, std::uint64_t inOffset, std::FILE* out,
                                std::uint64_t length) {
  if (!Seek(in, inOffset)) return 0;
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1 << 20)));
  std::uint64_t copied = 0;
  while (copied < length) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, buffer.size()));
    const std::size_t got = std::fread(buffer.data(), 1, want, in);
    if (got == 0 || std::fwrite(buffer.data(), 1, got, out) != got) break;
    copied += got;
  }
  return copied;
}

}  // namespace

std::uint64_t CopyInto(std::FILE* in, std::uint64_t inOffset, std::FILE* out,
                       std::uint64_t length) {
  if (length == 0) return 0;
  if (const std::optional<std::uint64_t> copied = native::CopyInKernel(in, inOffset, out, length)) {
    return *copied;
  }
  return CopyThroughBuffer(in, inOffset, out, length);
}

}  // namespace platform
