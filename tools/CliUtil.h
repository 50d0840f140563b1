// Small helpers shared by the two command-line hosts. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"

namespace cli {

// UTF-8 (as given on the command line) to NUL-terminated UTF-16; invalid
// bytes become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// Empty when a path the hosts hand on as UTF-16 is valid UTF-8; otherwise why
// not. Such a path would name another file once converted.
std::string CheckUtf8Path(std::string_view path);

// The same as the string type of an export's paths (char16_t, or wchar_t on
// Windows).
template <class Char>
std::basic_string<Char> ToPathString(std::string_view utf8) {
  const std::u16string wide = ToUtf16(utf8);
  return std::basic_string<Char>(wide.begin(), wide.end());
}

// text as a message may quote it on a terminal: control characters as
// escapes (\r, \n, \t, \x1b, \x7f), invisible and C1 control code points as
// \u{FEFF}, bytes that are not UTF-8 as \xff; all else as it is.
std::string Printable(std::string_view text);

// The system's side of the hosts (platform/Host.h). Every message and the
// help of the hosts go out through Print.
using platform::CheckReadableFile;
using platform::FileSize;
using platform::IsPipe;
using platform::IsSymbolicLink;
using platform::IsTerminal;
using platform::Print;
using platform::TempFile;
using platform::TerminalColumns;

// A line of a list file named as the file it opens goes by
// (platform::NarrowPathName): here the bytes as they are, which messages
// show with those that are not UTF-8 escaped ("caf\xe9.jpg"); on Windows the
// name it opens as the ANSI code page reads it (café.jpg).
std::string ListLineName(std::string_view line);

// Where a Ctrl-Z cuts the list file at path short, as the library reads it
// (platform::TextReader): the line it stands on, or 0 when nothing but line
// breaks follows it or the list cannot be read.
std::size_t ListCutLine(const std::string& path);
// The warning for it: "LIST, line N: a Ctrl-Z ends the list there, ...".
std::string ListCutWarning(const std::string& list, std::size_t line);

// The text with A to Z in lower case and every other byte as it is.
std::string AsciiLower(std::string_view text);

// The program's name as messages start with it: argv[0] without its folder
// and without ".exe".
std::string ProgramName(std::string_view argv0);

// Runs a host's entry: anything it throws becomes one message on standard
// error ("PROGRAM: unexpected error: ...") and exit status 1, so that no
// exception leaves a host's main.
int RunGuarded(std::string_view argv0, const std::function<int()>& body);

// An option as the command line may spell it: -x, --name.
struct OptionInfo {
  char shortName;
  std::string_view longName;
  bool takesValue;
};

struct Arguments {
  struct Option {
    char name;            // the short name
    std::string spelled;  // as given, for messages: "-k" or "--frames"
    std::string value;
  };
  std::vector<Option> options;  // in command-line order
  std::vector<std::string> operands;
  std::string error;  // empty when every argument was understood
};

// Splits argv into options and operands. An option's value is the next
// argument (-k 5, --frames 5) or follows an equals sign (--frames=5); "--"
// ends the options; "-" alone is an operand.
Arguments ParseArguments(int argc, const char* const* argv, std::span<const OptionInfo> known);

// A count with its thousands grouped by commas: 4,294,967,295.
std::string GroupDigits(unsigned long long value);

// Parses a whole decimal integer within [min, max]; false otherwise.
bool ParseInt(const char* text, long min, long max, int& out);
// The same for an option's value: empty when taken, else what the value
// must be ("a whole number from 1 to 255").
std::string TakeInt(const std::string& text, long min, long max, int& out);

// Empty when a file can be created at path, or a regular file there replaced;
// otherwise why not: the libraries' own rule (platform::CheckOutput). Anything
// else there (a directory, a device, a FIFO) is refused.
std::string CheckWritableOutput(const std::string& path);

// What tells a file at a path from another one, or from itself written
// again: compared before and after a call, it shows whether the call wrote
// the output (the libraries report nothing, and leave an old file in place
// when they fail).
using FileStamp = platform::FileInfo;
inline FileStamp StampOf(const std::string& path) { return platform::InfoOf(path); }

// True when both paths name one existing file, told by its identity (device
// and file number; on Windows the volume and file index), so that a symbolic
// link, a hard link or another spelling of the same file counts too. A host
// refuses an output that is one of its inputs: writing it would replace the
// input.
bool SameFile(const FileStamp& a, const FileStamp& b);
bool SameFile(const std::string& a, const std::string& b);

// Why a writer could not write an output of size bytes at path, in the
// system's words ("No space left on device"), found by trying it beside the
// output (platform::WhyNotWritten); empty when the try succeeds.
std::string WhyNotWritten(const std::string& path, unsigned long long size);

// ": " and the system's words for the error of the C library call that just
// failed (errno); empty when it set none.
std::string LastErrorSuffix();

// Forces the output at path and its folder's entry for it to disk
// (platform::SyncOutput): empty when done, else why not.
std::string SyncOutput(const std::string& path);

// The host's own entry, with the command line in UTF-8: main calls it on
// POSIX systems, wmain on Windows.
int HostMain(int argc, char** argv);

}  // namespace cli
