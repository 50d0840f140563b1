// Helpers for the suites that feed the exports special files, and what the running
// user may do with ordinary ones.
#pragma once

#include <filesystem>
#include <string>

namespace special {

// A FIFO at path; false when none could be made.
bool MakeFifo(const std::filesystem::path& path);

// A character device at path whose writes fail with ENOSPC, like /dev/full;
// false when this user may not make devices.
bool MakeFullDevice(const std::filesystem::path& path);

// Whether the running user can read, or write, the path. Root can whatever
// the permission bits say, so tests ask rather than assume.
bool CanRead(const std::filesystem::path& path);
bool CanWrite(const std::filesystem::path& path);

// Kind of what is at path, for checking that a call left it as it was.
std::string KindOf(const std::filesystem::path& path);

}  // namespace special
