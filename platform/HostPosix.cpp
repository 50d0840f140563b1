// What the hosts ask of the system, on POSIX systems.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#if defined(__linux__)
#  include <sched.h>
#endif

#include "platform/Host.h"

namespace platform {

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

unsigned TerminalColumns(std::FILE* stream) {
  struct winsize size {};
  // The call fails on anything but a terminal, which gives 0; a terminal that does not know its
  // width succeeds with ws_col 0, so callers see the same answer.
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  // Pid 0 asks for the calling thread's mask. The call fails where the kernel's mask is larger
  // than cpu_set_t, and the count below, which may itself be 0 when unknown, takes over.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

void BinaryStandardInput() {}  // bytes already

std::string CheckReadableFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  // Checked before access(), which would accept a readable folder or device as well.
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return {};
}

namespace {

// Both public overloads end here once their stat call succeeds, so a failed lookup leaves exists
// false and every other field 0.
FileInfo InfoOf(const struct stat& info) {
  FileInfo stamp;
  stamp.exists = true;
  stamp.device = static_cast<unsigned long long>(info.st_dev);
  stamp.inode = static_cast<unsigned long long>(info.st_ino);
  stamp.size = static_cast<long long>(info.st_size);
  // Widened before multiplying, so the product is made in 64 bits: 2 s and 5 ns become 2000000005.
  stamp.modifiedNs =
      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

FileInfo InfoOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return InfoOf(info);
}

FileInfo InfoOf(std::FILE* file) {
  struct stat info {};
  if (file == nullptr || ::fstat(::fileno(file), &info) != 0) return {};
  return InfoOf(info);
}

bool MayKeepOpen(std::FILE* file) {
  // The limit the process started with; descriptors are given lowest first.
  static const long kKept = [] {
    // Worked out once, at the first call: a soft limit of 1,024 gives 512, one of 4,096 gives
    // 1,024, and a failed getrlimit gives 0, so that no file is kept.
    struct rlimit limit {};
    const rlim_t most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 0;
    return static_cast<long>(std::min<rlim_t>(most / 2, 1024));
  }();
  return file != nullptr && ::fileno(file) < kKept;
}

std::size_t ReadAt(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    // pread leaves the descriptor's offset alone, so reads through the stream go on from where
    // they were. After a short read, both the buffer and the file position move on by got.
    const ssize_t n = ::pread(::fileno(file), out.data() + got, out.size() - got,
                              static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

long long FileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

std::string NameKey(const std::string& name) { return name; }

bool IsPipe(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

TempFile::TempFile(const std::string& prefix) {
  // Without a name (File.h's temporary file), handed on by the path to the
  // open file, where the system has one that opens this very file.
  if (File file = OpenTemporaryFile()) {
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file.get()));
    struct stat open {
    }, named{};
    // The path is used only if it leads to the same device and inode as the descriptor; without a
    // usable /proc the file closes here and a named one is made instead.
    if (::fstat(::fileno(file.get()), &open) == 0 && ::stat(self.c_str(), &named) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
      file_ = std::move(file);
      path_ = self;
      return;
    }
  }
  // Else a name of its own, which a kill leaves.
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkostemp writes the final name over the X's, so pattern then
  // holds the real path.
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + prefix + "-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return;
  file_.reset(::fdopen(fd, "w+b"));
  if (!file_) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return;
  }
  path_ = std::move(pattern);
  named_ = true;
}

TempFile::~TempFile() {
  // Closed before the name goes; a /proc path is not unlinked, as closing alone frees that file.
  file_.reset();
  if (named_) ::unlink(path_.c_str());
}

}  // namespace platform
