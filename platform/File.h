// Files: opened by wide (UTF-16) or narrow path and owned by a unique_ptr;
// regular files for reading, in-kernel copies. Outputs are written through
// ReplacedOutput.
// Nothing here depends on the system: File.cpp holds what every system
// shares, FilePosix.cpp or FileWin32.cpp the rest (and FileNative.h what
// File.cpp asks of it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Paths: UTF-16 paths are NUL-terminated, in host byte order; one that is
// null or not well-formed UTF-16 (an unpaired surrogate) opens nothing.
// Narrow paths are the system's own, used byte for byte (on Windows: UTF-8
// when valid, else in the ANSI code page). Inputs on Windows are files on
// disk only: a pipe is refused like a device.

// Opens a file named by a UTF-16 path with a C runtime mode ("rb", "wb", "r").
// Null when the path is null or ill-formed, or the file cannot be opened.
File OpenFile(const char16_t* path, const char* mode);

// Opens a file named by a narrow path, used byte for byte.
File OpenFile(const char* path, const char* mode);

// The name the file that a narrow path opens goes by, for messages: the
// bytes themselves here (a message escapes those that are not UTF-8); on
// Windows the UTF-8 of the wide name it is opened by.
std::string NarrowPathName(std::string_view path);

// Opens a file named by a UTF-16 path for reading: a regular file, or a pipe
// or FIFO, whose open never waits for a writer (without one it reads as
// empty). Null for anything else (a directory, a device, a socket) and for
// paths that cannot be opened.
File OpenInput(const char16_t* path);
// Opens a regular file for binary reading and gives its size. Null for
// anything else (a directory, a FIFO, a device) without blocking on it, and
// for files whose size cannot be known.
File OpenRegularFile(const char* path, std::uint64_t& size);

// A new file for reading and writing, in the system's folder for temporary
// files, that no other program opens by name and that is removed when
// closed (or when the process ends). Null when none can be made.
File OpenTemporaryFile();
// The same in folder (UTF-16); null with why not in why (the system's words).
File OpenTemporaryFileIn(const char16_t* folder, std::string& why);

// Why size bytes cannot be written to a new file beside the output at path:
// the system's words (UTF-8) for what failed, trying it in a temporary file
// there (removed at once), or empty when nothing did. Asked once a writer
// has failed, to say why.
std::string WhyNotWritten(const char16_t* path, std::uint64_t size);

// Writes length bytes of in, from its offset inOffset, at out's position
// (in the kernel where it can) and moves that position past them. Returns how
// many bytes were copied: fewer only when in ends early or a read or write
// fails.
std::uint64_t CopyInto(std::FILE* in, std::uint64_t inOffset, std::FILE* out, std::uint64_t length);

// Position of a file, with 64-bit offsets on every processor. Seek is false
// on failure; Tell gives -1.
bool Seek(std::FILE* file, std::uint64_t offset);
std::int64_t Tell(std::FILE* file);

// Cuts a file open for writing to size bytes and puts its position there.
bool TruncateAt(std::FILE* file, std::uint64_t size);

}  // namespace platform
