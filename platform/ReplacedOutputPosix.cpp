// The system's part of outputs replaced whole on POSIX: a new file beside the
// output and an atomic rename (an exchange of names on Linux). On Linux the
// new file has no name until the commit, so that a writer killed before it
// leaves nothing. Replacing a file still names the new one for the instant
// of the exchange (no call links a file over another): it takes the
// output's one commit name, ".NAME.new.commit", where the next writer finds
// and removes whatever a writer killed in that instant left.
// The rules and the flow are ReplacedOutput.cpp's.
#include "platform/ReplacedOutput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/FreshName.h"
#include "platform/ReplacedOutputNative.h"
#include "platform/Utf.h"

namespace platform {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them

#if defined(__linux__) && defined(O_TMPFILE)
std::atomic<bool> unnamedNewFiles{true};
#endif

// Folder and name of a path: "." for a bare name; an empty name for a path
// ending in '/'.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Whether the kernel would follow the link `link`, in folder: not where the
// folder is both sticky and writable by all, unless the link is this user's
// own or the folder owner's (fs.protected_symlinks). Such a folder is one
// where any user may plant a link at a name another will write to.
bool MayFollow(const std::string& folder, const struct stat& link) {
  struct stat where {};
  if (::stat(folder.c_str(), &where) != 0) return false;
  if ((where.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == where.st_uid;
}

// The path with the symbolic links that end it followed, as opening it
// follows them, each checked by the kernel's rule (MayFollow); a dangling
// link gives the path it points to. Nothing for a loop or a link that
// cannot be read (BadPath), or one the rule does not follow (ForeignLink).
std::optional<std::string> FollowLinks(std::string path, OutputRefusal& refusal) {
  refusal = OutputRefusal::BadPath;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      refusal = OutputRefusal::None;
      return path;
    }
    const std::string folder = Split(path).first;
    if (!MayFollow(folder, info)) {
      refusal = OutputRefusal::ForeignLink;
      return std::nullopt;
    }
    std::vector<char> buffer(4096);
    ssize_t length = 0;
    while ((length = ::readlink(path.c_str(), buffer.data(), buffer.size())) ==
           static_cast<ssize_t>(buffer.size())) {
      buffer.resize(buffer.size() * 2);
    }
    if (length <= 0) return std::nullopt;
    std::string link(buffer.data(), static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : folder + "/" + link;
  }
  return std::nullopt;
}

// Whether this user may take the output's name from it: in a sticky folder
// only the owner of the file or of the folder may (or a privileged user).
bool MayReplace(const std::string& folder, const struct stat& output) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return user == 0 || user == output.st_uid || user == info.st_uid;
}

// "FOLDER/.NAME.new.commit": the one name that a replacement takes for the
// instant of its exchange with the output. Linux's alone: elsewhere no file
// is unnamed and no names are exchanged.
[[maybe_unused]] std::string CommitName(const std::string& folder, const std::string& name) {
  return folder + "/" + native::TempStem(name) + "commit";
}

// A descriptor of the file at path for taking its lock: read-only, or
// write-only where only that is allowed; -1 with errno set.
int OpenToLock(const char* path, int flags) {
  flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = ::open(path, O_RDONLY | flags);
  return fd >= 0 || errno != EACCES ? fd : ::open(path, O_WRONLY | flags);
}

// Removes the file at path if it is a regular file that no writer holds:
// locked first, then checked to be still the file at path, so that a file
// another writer names there meanwhile is never removed (every remover holds
// the lock while it removes). False when something else is left there.
bool RemoveUnheld(const std::string& path) {
  const int fd = OpenToLock(path.c_str(), O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  struct stat info {};
  bool removed =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (removed) {
    struct stat named {};
    removed = ::lstat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
              named.st_ino == info.st_ino && ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

// Creates ".NAME.new.XXXXXX" in the folder, exclusively, open for reading
// and writing; -1 with errno set when no file could be made. Such a name is
// this writer's alone, and never the commit name.
int CreateNamed(const std::string& folder, const std::string& name, mode_t mode,
                std::string& created) {
  const std::string stem = folder + "/" + native::TempStem(name);
  int fd = -1;
  TryFreshNames([&](const std::string& letters) {
    std::string candidate = stem + letters;
    fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) created = std::move(candidate);
    return fd >= 0 ? NameTry::Made : errno == EEXIST ? NameTry::Taken : NameTry::Failed;
  });
  return fd;
}

#if defined(__linux__) && defined(O_TMPFILE)
// A new file without a name in the folder, open for reading and writing; -1
// where the file system cannot hold one (or anything else fails: the named
// way then gives the error that counts).
int CreateUnnamed(const std::string& folder, mode_t mode) {
  if (!unnamedNewFiles.load(std::memory_order_relaxed)) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, mode);
}

// A writer holds its unnamed file locked (flock) from before the file has a
// name until it is the output or removed, through a descriptor of its own
// opened anew through /proc, which `claim` keeps. A file at the commit name
// that nobody holds was left by a writer that died. Where the file system
// takes no locks, nothing is held, and nothing at the commit name is ever
// taken for abandoned.
void ClaimFile(int fd, std::string commitName, native::Claim& claim) {
  const int own = OpenToLock(("/proc/self/fd/" + std::to_string(fd)).c_str(), 0);
  if (own < 0) return;
  if (::flock(own, LOCK_EX | LOCK_NB) != 0) {
    ::close(own);
    return;
  }
  claim = native::Claim(own, std::move(commitName));
}

// Gives the unnamed file open as fd the name `name`; false with errno set.
// Through /proc, which any user may do; AT_EMPTY_PATH, where /proc is
// missing, needs a privilege.
bool LinkAs(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Names the unnamed file ".NAME.new.XXXXXX" beside the output; false when
// no name could be given.
bool NameBeside(int fd, const std::string& folder, const std::string& name, std::string& named) {
  const std::string stem = folder + "/" + native::TempStem(name);
  return TryFreshNames([&](const std::string& letters) {
    std::string candidate = stem + letters;
    if (LinkAs(fd, candidate)) {
      named = std::move(candidate);
      return NameTry::Made;
    }
    return errno == EEXIST ? NameTry::Taken : NameTry::Failed;
  });
}
#endif

// A stream over fd, which it then owns; null (fd closed) when none can be made.
File Adopt(int fd, const char* mode) {
  File file(::fdopen(fd, mode));
  if (!file) ::close(fd);
  return file;
}

// Opens the existing output to be written over from nothing; -1 when it
// cannot be, or is no longer a regular file. Non-blocking, so that a FIFO
// put there meanwhile fails at once; cut only once known to be a file.
int OpenInPlaceFd(const std::string& target) {
  // The target's links were followed already: a link there now was put
  // there since, and is not followed.
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(target.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | kFlags);  // write-only file
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

#if defined(__linux__)
void SetUnnamedNewFiles(bool unnamed) noexcept {
#  if defined(O_TMPFILE)
  unnamedNewFiles.store(unnamed, std::memory_order_relaxed);
#  else
  (void)unnamed;
#  endif
}
#endif

namespace native {

std::optional<OutputPath> OutputTarget(const char16_t* path, OutputRefusal& refusal) {
  // Paths are UTF-8 here; one that is not well-formed UTF-16 names no file.
  refusal = OutputRefusal::BadPath;
  if (path == nullptr) return std::nullopt;
  const std::optional<std::string> narrow = Utf16ToUtf8(path, OnError::Fail);
  if (!narrow || narrow->empty()) return std::nullopt;
  return FollowLinks(*narrow, refusal);
}

OutputInfo Inspect(const OutputPath& target) {
  OutputInfo info;
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    // Missing, or in a folder that is missing or cannot be searched: whether
    // its folder takes a new file says the rest.
    if (errno != ENOENT && errno != ENOTDIR && errno != EACCES) {
      info.lookedUp = false;
      info.reason = std::strerror(errno);
      return info;
    }
    const std::string folder = Split(target).first;
    struct stat where {};
    if (::stat(folder.c_str(), &where) != 0) {
      info.reason = std::strerror(errno);
    } else if (!S_ISDIR(where.st_mode)) {
      info.reason = std::strerror(ENOTDIR);
    } else if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      info.reason = std::strerror(errno);
    } else {
      info.folderUsable = true;
    }
    return info;
  }
  info.exists = true;
  info.folder = S_ISDIR(old.st_mode);
  info.regular = S_ISREG(old.st_mode);
  // Write access as opening would check it, for the effective user (root
  // passes).
  info.writable = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
  if (!info.writable) info.reason = std::strerror(errno);
  info.keepsItsPlace = old.st_nlink > 1 || !MayReplace(Split(target).first, old);
  info.permissions = old.st_mode & 0777;
  return info;
}

NewFile CreateBeside(const OutputPath& target, const OutputInfo& old) {
  const auto [folder, name] = Split(target);
  NewFile created;
  if (name.empty()) return created;  // a path ending in '/' names no new file
  // A new output gets what creating it would give (0666 less the umask); a
  // replacement, the old file's permission bits.
  const mode_t mode = old.exists ? 0600 : 0666;
  int fd = -1;
#if defined(__linux__) && defined(O_TMPFILE)
  fd = CreateUnnamed(folder, mode);
  created.unnamed = fd >= 0;
  if (created.unnamed) ClaimFile(fd, CommitName(folder, name), created.claim);
#endif
  if (fd < 0) fd = CreateNamed(folder, name, mode, created.name);
  if (fd < 0) {
    created.denied = errno == EACCES || errno == EPERM;
    return created;
  }
  // The nine permission bits only: new contents never inherit the set-user-ID
  // or set-group-ID bit. File systems without permission bits refuse; the
  // file then keeps the mode it was made with.
  if (old.exists) (void)::fchmod(fd, static_cast<mode_t>(old.permissions));
  created.stream = Adopt(fd, "wb");
  if (!created.stream) {
    if (!created.name.empty()) ::unlink(created.name.c_str());
    created.name.clear();
    created.unnamed = false;
    created.claim = Claim();
  }
  return created;
}

File OpenInPlace(const OutputPath& target) {
  const int fd = OpenInPlaceFd(target);
  return fd < 0 ? File() : Adopt(fd, "wb");
}

File ReadBack(std::FILE* written) {
  const int copy = ::fcntl(::fileno(written), F_DUPFD_CLOEXEC, 0);
  return copy < 0 ? File() : Adopt(copy, "rb");
}

// Only Linux makes unnamed files (O_TMPFILE); elsewhere nothing is unnamed.
bool LinkUnnamed(std::FILE* stream, const OutputPath& target) {
#if defined(__linux__) && defined(O_TMPFILE)
  return LinkAs(::fileno(stream), target);
#else
  (void)stream, (void)target;
  return false;
#endif
}

bool NameAside(std::FILE* stream, const OutputPath& target, OutputPath& named) {
#if defined(__linux__) && defined(O_TMPFILE)
  // The commit name; what a killed writer left there goes first. Held by a
  // writer at its own commit, it leaves this one a name of its own.
  const int fd = ::fileno(stream);
  const auto [folder, name] = Split(target);
  std::string commit = CommitName(folder, name);
  if (LinkAs(fd, commit) || (errno == EEXIST && RemoveUnheld(commit) && LinkAs(fd, commit))) {
    named = std::move(commit);
    return true;
  }
  return NameBeside(fd, folder, name, named);
#else
  (void)stream, (void)target, (void)named;
  return false;
#endif
}

bool Occupied(const OutputPath& target) {
  struct stat info {};
  return ::lstat(target.c_str(), &info) == 0;
}

bool SyncData(std::FILE* stream) { return ::fdatasync(::fileno(stream)) == 0; }

// Gives the complete new file the output's name. Exchanging the two names
// and then removing the old file lets anything but a regular file that was
// put at the path meanwhile go back; it also spares ext4 the flush that a
// rename over a file starts, of data that Commit has synced already. A plain
// rename serves where nothing is there yet, or where the exchange is not
// supported.
bool Publish(const OutputPath& temp, const OutputPath& target) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    // The old file now has the temporary name. Anything but a regular file
    // put at the path since it was opened goes back where it was.
    struct stat aside {};
    if (::lstat(temp.c_str(), &aside) == 0 && !S_ISREG(aside.st_mode)) {
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      return false;
    }
    // A name of this writer's own goes as it is; the commit name, which the
    // next writer may be clearing and taking already, only by the rule.
    const auto [folder, name] = Split(target);
    if (temp == CommitName(folder, name)) {
      (void)RemoveUnheld(temp);
    } else {
      ::unlink(temp.c_str());
    }
    return true;
  }
  if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
  return ::rename(temp.c_str(), target.c_str()) == 0;
}

void Claim::Release() noexcept {
  if (fd_ < 0) return;
  struct stat mine {};
  const bool known = ::fstat(fd_, &mine) == 0;
  ::close(fd_);
  fd_ = -1;
  // A later writer's exchange may have put this file, the output until then,
  // at the commit name while it was held here, and had to leave it: it goes
  // now, by the same rule.
  struct stat there {};
  if (known && !commit_.empty() && ::lstat(commit_.c_str(), &there) == 0 &&
      there.st_dev == mine.st_dev && there.st_ino == mine.st_ino) {
    (void)RemoveUnheld(commit_);
  }
}

void Remove(const OutputPath& path) noexcept { ::unlink(path.c_str()); }

std::string SyncNamed(const OutputPath& target) {
  // The file by a descriptor of its own (write-only where it may not be
  // read: fsync takes either), then its folder, which holds its name.
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(target.c_str(), O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | kFlags);
  if (fd < 0) return std::strerror(errno);
  const bool fileSynced = ::fsync(fd) == 0;
  const int fileError = errno;
  ::close(fd);
  if (!fileSynced) return std::strerror(fileError);
  const int folder = ::open(Split(target).first.c_str(), O_RDONLY | O_DIRECTORY | kFlags);
  if (folder < 0) return std::strerror(errno);
  const bool folderSynced = ::fsync(folder) == 0;
  const int folderError = errno;
  ::close(folder);
  return folderSynced ? std::string() : std::strerror(folderError);
}

}  // namespace native
}  // namespace platform
