// Files opened by kind (regular files, pipes) and in-kernel copies, POSIX where
// available.
#include <algorithm>
#include <climits>
#include <vector>

#include "File.h"

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define PLATFORM_POSIX 1
#endif
#if defined(__linux__)
#include <sys/sendfile.h>
#endif

namespace platform {

#if PLATFORM_POSIX
namespace {

// Back to blocking reads and writes, then a stdio stream over the descriptor,
// which it then owns.
File Adopt(int fd, const char* mode) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  File file(::fdopen(fd, mode));
  if (!file) ::close(fd);
  return file;
}

}  // namespace
#endif

File OpenInput(const char16_t* path) {
  if (path == nullptr) return nullptr;
  const std::optional<std::string> narrow = Utf16ToUtf8(path);
  if (!narrow || narrow->empty()) return nullptr;
#if PLATFORM_POSIX
  // Non-blocking, so that a FIFO without a writer cannot hold the call.
  const int fd = ::open(narrow->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);
    return nullptr;
  }
  return Adopt(fd, "r");
#else
  return OpenFile(narrow->c_str(), "r");
#endif
}

File OpenOutput(const char16_t* path) {
  if (path == nullptr) return nullptr;
  const std::optional<std::string> narrow = Utf16ToUtf8(path);
  if (!narrow || narrow->empty()) return nullptr;
#if PLATFORM_POSIX
  // Non-blocking, so that a FIFO without a reader fails at once; emptied only
  // once it is known to be a regular file.
  const int fd = ::open(narrow->c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return Adopt(fd, "wb");
#else
  return OpenFile(narrow->c_str(), "wb");
#endif
}

File OpenRegularFile(const char* path, std::uint64_t& size) {
  size = 0;
  if (path == nullptr || *path == 0) return nullptr;
#if PLATFORM_POSIX
  // Non-blocking, so that a FIFO without a writer cannot hold the call.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  File file = Adopt(fd, "rb");
  if (file) size = static_cast<std::uint64_t>(info.st_size);
  return file;
#else
  File file = OpenFile(path, "rb");
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long end = std::ftell(file.get());
  // A directory opens on some systems but cannot be read.
  if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
  if (end > 0 && (std::fgetc(file.get()) == EOF || std::fseek(file.get(), 0, SEEK_SET) != 0)) return nullptr;
  size = static_cast<std::uint64_t>(end);
  return file;
#endif
}

namespace {

// Through user memory, one block at a time.
std::uint64_t CopyThroughBuffer(std::FILE* in, std::uint64_t inOffset, std::FILE* out,
                                std::uint64_t length) {
  if (inOffset > static_cast<std::uint64_t>(LONG_MAX) ||
      std::fseek(in, static_cast<long>(inOffset), SEEK_SET) != 0) {
    return 0;
  }
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1 << 20)));
  std::uint64_t copied = 0;
  while (copied < length) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, buffer.size()));
    const std::size_t got = std::fread(buffer.data(), 1, want, in);
    if (got == 0 || std::fwrite(buffer.data(), 1, got, out) != got) break;
    copied += got;
  }
  return copied;
}

}  // namespace

std::uint64_t CopyToEnd(std::FILE* in, std::uint64_t inOffset, std::FILE* out, std::uint64_t length) {
  if (length == 0) return 0;
#if defined(__linux__)
  // The kernel copies file to file; stdio's buffer of out goes first, and
  // out's position is put back at the end afterwards.
  if (std::fflush(out) != 0 || std::fseek(out, 0, SEEK_END) != 0) return 0;
  const int inFd = ::fileno(in);
  const int outFd = ::fileno(out);
  auto offset = static_cast<off_t>(inOffset);
  std::uint64_t copied = 0;
  bool kernel = true;
  while (copied < length) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, 1u << 30));
    ssize_t n = kernel ? ::copy_file_range(inFd, &offset, outFd, nullptr, chunk, 0) : -1;
    if (n < 0 && kernel && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      kernel = false;  // across file systems on older kernels: sendfile
    }
    if (!kernel) n = ::sendfile(outFd, inFd, &offset, chunk);
    if (n <= 0) break;
    copied += static_cast<std::uint64_t>(n);
  }
  if (std::fseek(out, 0, SEEK_END) != 0) return copied;
  if (copied == 0 && offset == static_cast<off_t>(inOffset)) {
    return CopyThroughBuffer(in, inOffset, out, length);  // neither call works here
  }
  return copied;
#else
  return CopyThroughBuffer(in, inOffset, out, length);
#endif
}

bool TruncateAt(std::FILE* file, std::uint64_t size) {
  if (std::fflush(file) != 0) return false;
#if PLATFORM_POSIX
  if (::ftruncate(::fileno(file), static_cast<off_t>(size)) != 0) return false;
#else
  return false;
#endif
  return size <= static_cast<std::uint64_t>(LONG_MAX) && std::fseek(file, static_cast<long>(size), SEEK_SET) == 0;
}

}  // namespace platform
