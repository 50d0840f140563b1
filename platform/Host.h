// What the command-line hosts ask of the system beyond the libraries' own
// file layer: text to a terminal or console, whether a stream is one, file
// information, reads at an offset, why a file cannot be read, and temporary
// files that the library reads by path. HostPosix.cpp or HostWin32.cpp holds
// each system's calls, Host.cpp what the systems share.
// Narrow paths are taken as the libraries take a list line: byte for byte
// (on Windows UTF-8 when valid, else the ANSI code page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

// Writes the UTF-8 text to stream (stdout or stderr) as it stands. On
// Windows, a stream that is a console gets it through the wide console call,
// whatever the console's code page; a pipe or a file gets the UTF-8 bytes.
void Print(std::FILE* stream, std::string_view text);

// True when the stream is a terminal (on Windows, a console).
bool IsTerminal(std::FILE* stream);
// How many characters a line of the terminal (console) the stream is holds,
// as it is now; 0 when the stream is none, or the system does not say.
unsigned TerminalColumns(std::FILE* stream);

// How many cores this process may run on: those of its affinity mask (which
// taskset, cpusets and job objects narrow), else all the machine's; at
// least 1.
unsigned UsableCores();

// Standard input read as bytes, as they are (no CR LF folding, no stop at
// Ctrl-Z on Windows).
void BinaryStandardInput();

// What tells a file at a path from another one, or from itself written
// again: its identity (device and file number; on Windows the volume and
// file index), size and times, as the system gives them.
struct FileInfo {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedNs = 0, changedNs = 0;
  bool operator==(const FileInfo&) const = default;
};
FileInfo InfoOf(const std::string& path);
FileInfo InfoOf(std::FILE* file);  // of a file already open

// Whether an open file may stay open for a later use (a show's image, from
// its check to its copy) without leaving the process short of descriptors:
// true while it is among the first of them, below 1,024 and half of what
// the process may have open (on Windows, of its C runtime's streams). Linux
// grows a process's descriptor table past 64 by waiting for its other
// threads, if any, to pass a quiescent point (tens of milliseconds on a
// busy machine): only a process of one thread keeps many files cheaply.
bool MayKeepOpen(std::FILE* file);

// Reads up to out.size() bytes at offset of an open file, without its stdio
// buffer: how many it read (fewer only at the end of the file, or on error).
std::size_t ReadAt(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> out);

// Empty when path names a regular file this process can read; otherwise why
// not, in the system's words, or "not a regular file".
std::string CheckReadableFile(const std::string& path);

// Size of a regular file, or -1.
long long FileSize(const std::string& path);

// The form in which the system tells one file name from another: the name as
// it stands on POSIX; on Windows, whose file systems take names that differ
// only in letter case as one, the name in upper case.
std::string NameKey(const std::string& name);

// Whether path names a pipe or FIFO (`<(...)` gives one), whose bytes can be
// read only once, as they come. On Windows no input is one: pipes are not
// opened as inputs there (File.h).
bool IsPipe(const std::string& path);

// Whether path names a symbolic link (on Windows, any reparse point: a
// symbolic link or a junction), itself, not what it leads to.
bool IsSymbolicLink(const std::string& path);

// A new file in the temporary folder ($TMPDIR, else /tmp; on Windows the
// system's temporary folder), open for writing, that the library can read
// by Path() for as long as the object lives, and that no kill leaves
// behind: on Linux it has no name (made unnamed, or removed as soon as it
// is made) and Path() names the open file (/proc/self/fd/N); on Windows the
// system deletes it when its handle closes, which a killed process's does
// too. Only where neither can be had does it keep a name, beginning with
// prefix, until the object goes. Path() is empty when no file could be
// made.
class TempFile {
 public:
  explicit TempFile(const std::string& prefix);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }
  // Writes all the bytes; false on error.
  bool Write(const void* data, std::size_t size);
  // Writes what stream gives, to its end or its first `most` bytes; false
  // when reading or writing fails.
  bool CopyFrom(std::FILE* stream, std::uint64_t most = UINT64_MAX);
  // Ends the writing: false when any write failed. The file stays readable
  // at Path() until the object goes.
  bool Finish();

 private:
  File file_;
  std::string path_;
  bool named_ = false;  // Path() is a name of its own, to be removed at the end
};

}  // namespace platform
