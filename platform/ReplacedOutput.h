// An output file that replaces whatever is at its path whole, or not at all.
//
// The bytes go into a new file beside the output, created exclusively under
// an unpredictable name; only Commit, once that file is complete and closed
// without error, gives it the output's name, in one atomic step. Until then,
// and whenever anything fails, the path keeps showing the old file, or no
// file, exactly as before. A reader opening the path sees the whole old file
// or the whole new one, never a part, whether the writer fails (disk full,
// file-size limit), is killed, or races other writers (the last to commit
// wins). Across a power cut too, the path holds the old file or the new one
// in full: a new file that replaces another is forced to disk (its data)
// before it takes the name. A new name that held nothing is not synced, as
// nothing there can be lost; the name itself reaches the disk with the file
// system's next commit, or with SyncOutput.
//
// On Linux the new file has no name while it is written (O_TMPFILE), so a
// writer killed before its commit leaves nothing behind; the commit names it
// and exchanges it with the old file. Where the file system cannot hold an
// unnamed file, and on other systems, it is named ".NAME.new.XXXXXX" beside
// NAME from the start (six letters or digits; NAME cut on a character
// boundary, by the rule that ReplacedOutputNative.h states for every system).
// One is left behind only when its writer was killed; the output never
// depends on it, so it is safe to delete at any time (deleting one still
// being written makes that write fail, and the output stays as it was).
//
// What the caller set up is kept. An output path naming a symbolic link
// replaces the link's final target, not the link, where the kernel would
// follow the link: each link of the walk that stands in a folder both sticky
// and writable by all (such as /tmp) must be this user's own or the
// folder's owner's (the rule of Linux's fs.protected_symlinks, applied here
// whatever the system's setting, since these links are read here and never
// reach the kernel's walk); another's is not followed, and the output is
// refused (ForeignLink) with nothing written. An output that is not a
// regular file (a directory, a FIFO, a device) is refused, as is an existing
// output this process may not write, as opening it for writing would be. The
// new file has the mode a newly created output would get, or the permission
// bits of the output it replaces. Two cases are written over in place, without
// the guarantee, because a new file cannot take the name without breaking
// what the caller set up: an output with more than one hard link (every link
// must show the new contents), and a writable output in a folder where no new
// file may be made, or where this user may not replace the output (a sticky
// folder such as /tmp, holding another user's file). The file is then cut to
// nothing when opened, and removed should the write fail, as plain writers do.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/File.h"

namespace platform {

#if defined(__linux__)
// Whether new files start unnamed where the file system allows it (the
// default). False names them from the start, as where it does not: for the
// tests of that way.
void SetUnnamedNewFiles(bool unnamed) noexcept;
#endif

// Which outputs are refused: the one rule that ReplacedOutput applies, and
// that the hosts ask before they call a library, to say why.
enum class OutputRefusal {
  None,         // it can be written
  BadPath,      // null, not well-formed UTF-16, or naming no file
  Folder,       // a folder stands at the path
  NotRegular,   // something else that is not a regular file: a device, a pipe
  NotWritable,  // a regular file this user may not write
  NoFolder,     // nothing there, and no folder where this user may make it
  Unreachable,  // the path cannot be looked up (too long, a loop of links)
  ForeignLink,  // another user's symbolic link in a shared (sticky, world-writable) folder
};
struct OutputCheck {
  OutputRefusal refusal = OutputRefusal::None;
  // The system's own words (UTF-8) for NotWritable, NoFolder and Unreachable.
  std::string reason;
};
OutputCheck CheckOutput(const char16_t* path);

class ReplacedOutput {
 public:
  ReplacedOutput() noexcept;
  // Starts the output for a UTF-16 path. Stream() is null when it is refused
  // (CheckOutput), or when no file can be created.
  explicit ReplacedOutput(const char16_t* path);
  // Abandons an output not committed.
  ~ReplacedOutput();
  ReplacedOutput(ReplacedOutput&& other) noexcept;
  ReplacedOutput& operator=(ReplacedOutput&& other) noexcept;

  // Where the bytes go, from its start; null when none is open.
  std::FILE* Stream() const noexcept;
  explicit operator bool() const noexcept { return Stream() != nullptr; }
  // True when the bytes go straight into the existing output (the two cases
  // above), so that a failure cannot leave the old file.
  bool InPlace() const noexcept;

  // Flushes and closes the file and gives it the output's name. False, with
  // the path as it was, when that or any earlier write failed; nothing is
  // open afterwards either way. readBack, when given, receives a stream
  // reading the file just written, from its start.
  bool Commit(File* readBack = nullptr);
  // Drops the file being written: the path stays as it was (written over in
  // place, the partial output is removed).
  void Abandon() noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Forces an output that has been written, and its folder's entry for it, to
// disk, so that it outlasts a power cut from then on (on Windows the change
// of name is written through already, and the file is flushed). Empty when
// done, else why not (the system's words, UTF-8).
std::string SyncOutput(const char16_t* path);

}  // namespace platform
