// Files opened by wide (UTF-16) or narrow path, owned by a unique_ptr.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// UTF-16 (host byte order, NUL-terminated) to UTF-8. Empty for an unpaired
// surrogate, which no file name on this system can hold.
std::optional<std::string> Utf16ToUtf8(const char16_t* text);

// Opens a file named by a UTF-16 path with a C runtime mode ("rb", "wb", "r").
// Null when the path is null or ill-formed, or the file cannot be opened.
File OpenFile(const char16_t* path, const char* mode);

// Opens a file named by a narrow path, used byte for byte.
File OpenFile(const char* path, const char* mode);

}  // namespace platform

namespace platform {

// Removes the file named by a UTF-16 path; false when it could not be removed.
bool RemoveFile(const char16_t* path);

}  // namespace platform

namespace platform {

// Opens a file named by a UTF-16 path for reading: a regular file, or a pipe
// or FIFO, whose open never waits for a writer (without one it reads as
// empty). Null for anything else (a directory, a device, a socket) and for
// paths that cannot be opened.
File OpenInput(const char16_t* path);

// Creates or empties a regular file named by a UTF-16 path for binary
// writing. Null when that cannot be done, or when the path names anything
// but a regular file (a FIFO, a device, a directory), which is then left
// untouched.
File OpenOutput(const char16_t* path);

// Opens a regular file for binary reading and gives its size. Null for
// anything else (a directory, a FIFO, a device) without blocking on it, and
// for files whose size cannot be known.
File OpenRegularFile(const char* path, std::uint64_t& size);

// Appends length bytes of in, from its offset inOffset, to the end of out
// (in the kernel where it can). Returns how many bytes were copied: fewer
// only when in ends early or a read or write fails.
std::uint64_t CopyToEnd(std::FILE* in, std::uint64_t inOffset, std::FILE* out, std::uint64_t length);

}  // namespace platform

namespace platform {

// Cuts a file open for writing to size bytes and puts its position there.
bool TruncateAt(std::FILE* file, std::uint64_t size);

}  // namespace platform
