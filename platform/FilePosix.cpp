// The file layer on POSIX: paths are UTF-8, every open by path goes through
// one checked open on a descriptor, and Linux copies file to file in the
// kernel.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <string>
#include <system_error>
#if defined(__linux__)
#  include <sys/sendfile.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/FileNative.h"
#include "platform/FreshName.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// A UTF-16 path as this system names files: UTF-8. Nullopt for a null path
// and for one that is not well-formed UTF-16, which no file name here holds.
std::optional<std::string> NativePath(const char16_t* path) {
  if (path == nullptr) return std::nullopt;
  return Utf16ToUtf8(path, OnError::Fail);
}

// The kinds of file that a checked open lets through.
enum class Kinds { Regular, RegularOrFifo };

struct Checked {
  File file;
  std::uint64_t size = 0;  // of a regular file
};

// The one way a file is opened by path here. The open does not block, so
// that a FIFO without a writer (or, for writing, a reader) cannot hold the
// call; the descriptor's kind is checked before anything is read or written,
// and only then does a stdio stream adopt it, blocking again if it is a FIFO.
// Nothing stays open when the path is empty, the open fails or the kind is
// refused (a directory, a device, a socket).
Checked OpenChecked(const std::string& path, int access, const char* mode, Kinds kinds) {
  if (path.empty()) return {};
  const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return {};
  struct stat info {};
  const bool ok =
      ::fstat(fd, &info) == 0 && info.st_size >= 0 &&
      (S_ISREG(info.st_mode) || (kinds == Kinds::RegularOrFifo && S_ISFIFO(info.st_mode)));
  if (!ok) {
    ::close(fd);
    return {};
  }
  if (S_ISFIFO(info.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  File file(::fdopen(fd, mode));
  if (!file) {
    ::close(fd);
    return {};
  }
  return {std::move(file), static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

File OpenFile(const char16_t* path, const char* mode) {
  const std::optional<std::string> native = NativePath(path);
  if (!native) return nullptr;
  return OpenFile(native->c_str(), mode);
}

File OpenFile(const char* path, const char* mode) {
  if (path == nullptr || *path == 0) return nullptr;
  return File(std::fopen(path, mode));
}

std::string NarrowPathName(std::string_view path) { return std::string(path); }

File OpenInput(const char16_t* path) {
  const std::optional<std::string> native = NativePath(path);
  if (!native) return nullptr;
  return OpenChecked(*native, O_RDONLY, "r", Kinds::RegularOrFifo).file;
}

File OpenRegularFile(const char* path, std::uint64_t& size) {
  size = 0;
  if (path == nullptr) return nullptr;
  Checked opened = OpenChecked(path, O_RDONLY, "rb", Kinds::Regular);
  size = opened.size;
  return std::move(opened.file);
}

namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

// A new file in folder, unnamed from the start where the file system allows
// it, else named and its name removed at once; null with why not.
File OpenTemporaryIn(const std::string& folder, std::string& why) {
#if defined(__linux__) && defined(O_TMPFILE)
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    File file(::fdopen(unnamed, "w+b"));
    if (!file) {
      why = ErrorText(errno);
      ::close(unnamed);
    }
    return file;
  }
  // Only a file system without unnamed files is worth a named try.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    why = ErrorText(errno);
    return nullptr;
  }
#endif
  File file;
  TryFreshNames([&](const std::string& letters) {
    const std::string name = folder + "/.rw-" + letters + ".tmp";
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      why = ErrorText(errno);
      return errno == EEXIST ? NameTry::Taken : NameTry::Failed;
    }
    ::unlink(name.c_str());
    file.reset(::fdopen(fd, "w+b"));
    if (!file) {
      why = ErrorText(errno);
      ::close(fd);
      return NameTry::Failed;
    }
    return NameTry::Made;
  });
  return file;
}

}  // namespace

File OpenTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == 0) folder = "/tmp";
  std::string why;
  if (File file = OpenTemporaryIn(folder, why)) return file;
  return File(std::tmpfile());
}

File OpenTemporaryFileIn(const char16_t* folder, std::string& why) {
  const std::optional<std::string> native = NativePath(folder);
  if (!native) {
    why = ErrorText(ENOENT);
    return nullptr;
  }
  return OpenTemporaryIn(*native, why);
}

bool Seek(std::FILE* file, std::uint64_t offset) {
  return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
         ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t Tell(std::FILE* file) { return static_cast<std::int64_t>(::ftello(file)); }

bool TruncateAt(std::FILE* file, std::uint64_t size) {
  if (std::fflush(file) != 0) return false;
  if (::ftruncate(::fileno(file), static_cast<off_t>(size)) != 0) return false;
  return Seek(file, size);
}

std::size_t native::ReadSome(std::FILE* file, void* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(::fileno(file), buffer, size);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

#if defined(__linux__)
std::optional<std::uint64_t> native::CopyInKernel(std::FILE* in, std::uint64_t inOffset,
                                                  std::FILE* out, std::uint64_t length) {
  // The kernel copies file to file at out's position: stdio's buffer goes
  // first, and out's position is set past the copy afterwards.
  const int inFd = ::fileno(in);
  const int outFd = ::fileno(out);
  // The stream's position, buffered bytes included, is where the copy goes:
  // asked before the flush, the stream gives it without a call to the kernel.
  const off_t start = ::ftello(out);
  if (start < 0 || std::fflush(out) != 0) return 0;
  auto inPos = static_cast<off_t>(inOffset);
  off_t outPos = start;
  std::uint64_t copied = 0;
  bool kernel = true;
  while (copied < length) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, 1u << 30));
    ssize_t n = kernel ? ::copy_file_range(inFd, &inPos, outFd, &outPos, chunk, 0) : -1;
    if (n < 0 && kernel &&
        (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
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
  if (copied == 0 && inPos == static_cast<off_t>(inOffset))
    return std::nullopt;  // neither call works here
  return copied;
}
#else
// No in-kernel copy elsewhere (the browser's in-memory files): the caller
// copies through a buffer.
std::optional<std::uint64_t> native::CopyInKernel(std::FILE*, std::uint64_t, std::FILE*,
                                                  std::uint64_t) {
  return std::nullopt;
}
#endif

}  // namespace platform
