// Files by wide or narrow path, regular files and in-kernel copies: POSIX
// calls where there are, C runtime otherwise.
#include "File.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <vector>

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

std::optional<std::string> Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      const char32_t low = p[1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

File OpenFile(const char16_t* path, const char* mode) {
  if (path == nullptr) return nullptr;
  const std::optional<std::string> narrow = Utf16ToUtf8(path);
  if (!narrow) return nullptr;
  return OpenFile(narrow->c_str(), mode);
}

File OpenFile(const char* path, const char* mode) {
  if (path == nullptr || *path == 0) return nullptr;
  return File(std::fopen(path, mode));
}

#if PLATFORM_POSIX
namespace {

// A stdio stream over the descriptor, which it then owns; blocking again
// where asked (pipes), left as it is where that changes nothing (regular
// files).
File Adopt(int fd, const char* mode, bool blocking) {
  if (blocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
  return Adopt(fd, "r", S_ISFIFO(info.st_mode));
#else
  return OpenFile(narrow->c_str(), "r");
#endif
}

File OpenRegularFile(const char* path, std::uint64_t& size) {
  size = 0;
  if (path == nullptr || *path == 0) return nullptr;
#if PLATFORM_POSIX
  // Non-blocking, so that a FIFO without a writer cannot hold the call.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  File file = Adopt(fd, "rb", false);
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
  if (!Seek(in, inOffset)) return 0;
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

std::uint64_t CopyInto(std::FILE* in, std::uint64_t inOffset, std::FILE* out, std::uint64_t length) {
  if (length == 0) return 0;
#if defined(__linux__)
  // The kernel copies file to file at out's position: stdio's buffer goes
  // first, and out's position is set past the copy afterwards.
  const int inFd = ::fileno(in);
  const int outFd = ::fileno(out);
  if (std::fflush(out) != 0) return 0;
  const off_t start = ::lseek(outFd, 0, SEEK_CUR);
  if (start < 0) return 0;
  auto inPos = static_cast<off_t>(inOffset);
  off_t outPos = start;
  std::uint64_t copied = 0;
  bool kernel = true;
  while (copied < length) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, 1u << 30));
    ssize_t n = kernel ? ::copy_file_range(inFd, &inPos, outFd, &outPos, chunk, 0) : -1;
    if (n < 0 && kernel && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      kernel = false;  // across file systems on older kernels: sendfile
    }
    if (!kernel) {
      n = ::lseek(outFd, outPos, SEEK_SET) < 0 ? -1 : ::sendfile(outFd, inFd, &inPos, chunk);
      if (n > 0) outPos += n;
    }
    if (n <= 0) break;
    copied += static_cast<std::uint64_t>(n);
  }
  if (::fseeko(out, outPos, SEEK_SET) != 0) return copied;
  if (copied == 0 && inPos == static_cast<off_t>(inOffset)) {
    return CopyThroughBuffer(in, inOffset, out, length);  // neither call works here
  }
  return copied;
#else
  return CopyThroughBuffer(in, inOffset, out, length);
#endif
}

bool Seek(std::FILE* file, std::uint64_t offset) {
#if PLATFORM_POSIX
  return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
         ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#else
  return offset <= static_cast<std::uint64_t>(LONG_MAX) &&
         std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
#endif
}

std::int64_t Tell(std::FILE* file) {
#if PLATFORM_POSIX
  return static_cast<std::int64_t>(::ftello(file));
#else
  return static_cast<std::int64_t>(std::ftell(file));
#endif
}

bool TruncateAt(std::FILE* file, std::uint64_t size) {
  if (std::fflush(file) != 0) return false;
#if PLATFORM_POSIX
  if (::ftruncate(::fileno(file), static_cast<off_t>(size)) != 0) return false;
#else
  // Without a way to cut a file, only one already of that size passes.
  if (std::fseek(file, 0, SEEK_END) != 0 || Tell(file) != static_cast<std::int64_t>(size)) return false;
#endif
  return Seek(file, size);
}

}  // namespace platform
