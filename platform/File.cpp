// The part of the file layer that every system shares: copies through memory
// where the kernel cannot copy. What each system
// does its own way lives in FilePosix.cpp.
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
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

std::string WhyNotWritten(const char16_t* path, std::uint64_t size) {
  const std::u16string_view text = path != nullptr ? path : u"";
  const std::size_t slash = text.find_last_of(u"/\\");
  const std::u16string folder(slash == std::u16string_view::npos ? u"."
                                                                 : text.substr(0, slash + 1));
  std::string why;
  File file = OpenTemporaryFileIn(folder.c_str(), why);
  if (!file) return why;
  const std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20)));
  errno = 0;
  bool whole = true;
  for (std::uint64_t written = 0; whole && written < size; written += block.size()) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - written, block.size()));
    whole = std::fwrite(block.data(), 1, want, file.get()) == want;
  }
  // A full disk may show only when the data leaves the stream's buffer, or
  // the file system's (on close).
  if (whole && std::fflush(file.get()) == 0 && std::fclose(file.release()) == 0) return {};
  const int error = errno;
  return error != 0 ? std::generic_category().message(error) : "the write failed";
}

std::uint64_t CopyInto(std::FILE* in, std::uint64_t inOffset, std::FILE* out,
                       std::uint64_t length) {
  if (length == 0) return 0;
  if (const std::optional<std::uint64_t> copied = native::CopyInKernel(in, inOffset, out, length)) {
    return *copied;
  }
  return CopyThroughBuffer(in, inOffset, out, length);
}

}  // namespace platform
