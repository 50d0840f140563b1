/*
 * Thin wrappers over POSIX calls that make special files and report on paths, turning errors into
 * false or "absent".
 */
#include "tests/SpecialFiles.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace special {

bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool MakeFullDevice(const std::filesystem::path& path) {
  // Device 1, 7 is /dev/full on Linux.
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool CanRead(const std::filesystem::path& path) { return ::access(path.c_str(), R_OK) == 0; }
bool CanWrite(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string KindOf(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link is reported as "other" and not as its target.
  if (::lstat(path.c_str(), &info) != 0) return "absent";
  if (S_ISREG(info.st_mode)) return "file of " + std::to_string(info.st_size) + " bytes";
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "FIFO";
  if (S_ISCHR(info.st_mode)) return "character device";
  return "other";
}

}  // namespace special
