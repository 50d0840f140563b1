// What ReplacedOutput.cpp (the rules and the flow, shared by every system)
// asks of the system: ReplacedOutputPosix.cpp, or ReplacedOutputWin32.cpp on
// Windows, provides these, with system calls only.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/File.h"
#include "platform/ReplacedOutput.h"

namespace platform::native {

// A path as the system's calls take it: UTF-8 on POSIX, UTF-16 on Windows.
#if defined(_WIN32)
using OutputPath = std::wstring;
#else
using OutputPath = std::string;
#endif

// The one rule for the name of a new file beside an output NAME, on every
// system: ".NAME.new.XXXXXX", six random letters or digits (FreshName.h)
// after the stem ".NAME.new." that this gives. NAME is cut to its longest
// start of whole characters that takes at most 200 bytes in UTF-8 (so at
// most 200 UTF-16 units too), which leaves room in any name a folder can
// hold (255 bytes on POSIX, 255 units on Windows). Defined, for both
// systems, in ReplacedOutput.cpp.
OutputPath TempStem(const OutputPath& name);

// What stands at an output's path.
struct OutputInfo {
  bool lookedUp = true;  // false when the path cannot be looked up at all
  bool exists = false;
  bool folder = false;
  bool regular = false;       // a file on disk: no folder, device, pipe or socket
  bool writable = false;      // this user may open it for writing
  bool folderUsable = false;  // nothing there, and its folder takes a new file
  // Only writing over it in place keeps what the caller set up: it has more
  // than one hard link, or this user may not take its name from it.
  bool keepsItsPlace = false;
  unsigned permissions = 0;  // the permission bits a replacement takes over
  std::string reason;        // the system's words when it refuses, UTF-8
};

// The output's path in the system's form, with the symbolic links that end
// it followed as opening it would, under the kernel's rule for links in
// shared folders (ReplacedOutput.h); nothing when it names no file (null,
// ill-formed, empty, a loop of links: `refusal` BadPath) or ends in a link
// that rule does not follow (ForeignLink).
std::optional<OutputPath> OutputTarget(const char16_t* path, OutputRefusal& refusal);

// What is at target.
OutputInfo Inspect(const OutputPath& target);

// A live writer's mark on its new file, kept until the output is committed
// or abandoned. On Linux, for a file made without a name, a descriptor of its
// own that holds the file's lock (flock), so that streams reading the file
// back hold nothing; when it ends, the file is removed if a later writer has
// put it aside at the output's commit name meanwhile. Nothing elsewhere:
// files named from the start never take the commit name.
class Claim {
 public:
  Claim() noexcept = default;
  Claim(int fd, OutputPath commitName) noexcept : fd_(fd), commit_(std::move(commitName)) {}
  Claim(Claim&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), commit_(std::move(other.commit_)) {}
  Claim& operator=(Claim&& other) noexcept {
    if (this != &other) {
      Release();
      fd_ = std::exchange(other.fd_, -1);
      commit_ = std::move(other.commit_);
    }
    return *this;
  }
  ~Claim() { Release(); }

 private:
  void Release() noexcept;
  int fd_ = -1;
  OutputPath commit_;
};

// A new file beside target, open for writing and reading, from nothing: its
// name in `name` (empty while it has none). Null with `denied` set when this
// user may not make a file in that folder.
struct NewFile {
  File stream;
  Claim claim;
  OutputPath name;
  bool unnamed = false;  // it has no name until NameUnnamed
  bool denied = false;
};
NewFile CreateBeside(const OutputPath& target, const OutputInfo& old);

// The existing output opened to be written over from nothing; null when it
// cannot be, or is no longer a regular file.
File OpenInPlace(const OutputPath& target);

// A second stream reading the file that `written` writes, whatever its name
// becomes; null when none can be made.
File ReadBack(std::FILE* written);

// Gives the unnamed file that `stream` writes target's own name, where
// nothing is there. False when something is, or no name could be given, and
// always on a system whose CreateBeside never makes an unnamed file.
bool LinkUnnamed(std::FILE* stream, const OutputPath& target);

// Gives the unnamed file that `stream` writes a name beside target, for its
// exchange with what is there: the output's commit name, else one of its
// own, in `named`. False when no name could be given, and always where
// CreateBeside never makes an unnamed file.
bool NameAside(std::FILE* stream, const OutputPath& target, OutputPath& named);

// Whether anything stands at target now, that a commit would replace.
bool Occupied(const OutputPath& target);

// Forces the data of the file that `stream` writes, flushed already, to
// disk (fdatasync; FlushFileBuffers on Windows); false when that fails.
bool SyncData(std::FILE* stream);

// Gives the complete, closed file `temp` the name target, in one step.
bool Publish(const OutputPath& temp, const OutputPath& target);

// Forces the file at target and its folder's entry for it to disk: empty
// when done, else the system's words (UTF-8).
std::string SyncNamed(const OutputPath& target);

// Removes the file at path, if any.
void Remove(const OutputPath& path) noexcept;

}  // namespace platform::native
