// Many conversions in one run, for both hosts: several at once, each on a
// thread of its own, a progress line on a terminal, every failure said as it
// happens, and a one-line summary at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextReader.h"
#include "tools/CliUtil.h"

namespace cli {

// What one conversion gives: its warnings, why it made no output (empty
// when it made it), and what it made, as a single run says it on standard
// output ("a.bmp: 100x50, font height 16, 15054 bytes"; a batch counts it
// instead). Messages are whole sentences without the program's name.
struct Outcome {
  std::vector<std::string> warnings;
  std::string error;
  std::string made;
};

struct BatchSettings {
  std::string program;   // starts every line: "inkplate"
  unsigned jobs = 1;     // conversions at once
  bool progress = true;  // a progress line, when standard error is a terminal
  // A batch of many (-d): the summary at the end, and Ctrl-C stops starting
  // conversions. A single run has neither: it says what it made, and Ctrl-C
  // ends it as the system does (its output is old or whole all the same).
  bool summary = true;
};

// The conversions run at once when -j is not given: one per core this
// process may run on, at most kMaxJobs, the most -j takes.
unsigned DefaultJobs();
inline constexpr long kMaxJobs = 256;

// The progress line of a batch: "PROGRAM: 12/1500 done, 300 files/s, 5 s
// left", within columns - 1 characters (0: any), what does not fit left
// out: the rate first, then the time left, then the end of the line.
std::string ProgressLine(std::string_view program, std::size_t done, std::size_t count,
                         double seconds, unsigned columns);

// The options of a batch that both hosts take: -d, -j and -q.
struct BatchOptions {
  std::string outputDir;  // -d: empty for a single run
  int jobs = static_cast<int>(DefaultJobs());
  bool quiet = false;
  bool tuned = false;  // -j or -q given

  // True when option is one of them; wanted is then what its value must be
  // when it is refused, else empty.
  bool Take(const Arguments::Option& option, std::string& wanted);
  // A single run (no -d) is a batch of one, without progress or summary.
  BatchSettings Settings(std::string program) const {
    const bool batch = !outputDir.empty();
    return {std::move(program), static_cast<unsigned>(jobs), batch && !quiet, batch};
  }
};

// The -d of a batch. Empty when dir is a folder, or nothing stands there and
// its parent is a folder, in which MakeOutputFolder can make it; else why
// not. A missing parent is refused, as mkdir (without -p) refuses it.
std::string CheckOutputFolder(const std::string& dir);
// Makes the folder dir when nothing stands there yet, once nothing else
// stops the run: empty when it is a folder now, else why not (the system's
// words).
std::string MakeOutputFolder(const std::string& dir);

// dir/name, with one separator between them.
std::string JoinPath(std::string_view dir, std::string_view name);

// Empty when a batch may write the output it derives for an input
// (OUTDIR/NAME), else why not: a symbolic link there is not followed, since
// it would send that output out of OUTDIR, and is left as it is.
std::string CheckBatchOutput(const std::string& path);

class PathStream;

// Runs convert(input) for every input of the stream (opened), settings.jobs
// at a time; the runner takes each input from the stream itself. An
// exception from convert counts as that conversion's failure. In a batch,
// Ctrl-C stops starting conversions; the running ones finish whole (a
// second Ctrl-C ends the process at once); the run ends with "PROGRAM: N
// made, M failed, T s" on standard output. Returns the exit status: 0 when
// every output was made, else 1.
int RunBatch(const BatchSettings& settings, PathStream& inputs,
             const std::function<Outcome(const std::string&)>& convert);

// Whether an input can be read only once, as it comes: standard input ("-")
// or a pipe (`<(...)` gives one). A host that reads an input more than
// once (a list, a text) saves such a one first.
bool ReadsOnce(const std::string& input);

// An input that can be read only once saved to a new temporary file, read
// as it comes, at most limit bytes of it (what comes after is not read);
// name is how messages name it. Empty when saved, else why not.
std::string SaveReadOnceInput(std::optional<TempFile>& saved, const std::string& input,
                              const std::string& name, const std::string& prefix,
                              std::uint64_t limit = UINT64_MAX);

// The inputs of a batch: the command line's, then one a line from a list
// file (LF or CR LF, empty lines skipped, each taken as a list line: UTF-8
// when valid, else the ANSI code page). The list is read as the run goes,
// never held whole, so that a run's memory does not grow with its files;
// standard input ("-") is first saved to a temporary file, to be read again.
class PathStream {
 public:
  PathStream(std::span<const std::string> operands, std::string list)
      : operands_(operands), list_(std::move(list)) {}
  // Counts the inputs: empty when the list can be read, else why not.
  std::string Open();
  std::size_t Size() const { return count_; }
  // Once open: the line of the list on which a Ctrl-Z cut it short, else 0
  // (ListCutLine).
  std::size_t CutAtLine() const { return cutAtLine_; }
  // The next input, from any thread; nothing past the last.
  std::optional<std::string> Next();
  // Back to the first input.
  void Rewind();

 private:
  bool NextLine(std::string& path);  // under mutex_

  std::span<const std::string> operands_;
  std::string list_;
  std::optional<TempFile> saved_;  // standard input, saved
  std::mutex mutex_;
  std::size_t next_ = 0;  // the next operand
  std::optional<platform::TextReader> reader_;
  std::size_t count_ = 0;
  std::size_t cutAtLine_ = 0;
};

// The last part of a path, trailing slashes passed over: "a/b/" -> "b".
std::string BaseName(std::string_view path);

// What an output is named after: a file, by its name without the last
// extension; a folder, by its whole name.
enum class NamedAfter { File, Folder };

// The output name for an input: its file name with the last extension
// replaced by extension (".bmp"): "notes.txt" -> "notes.bmp", "a.b.c" ->
// "a.b.bmp", "README" -> "README.bmp", ".profile" -> ".profile.bmp"; a
// folder's whole name with the extension after it: "trip.2026/" ->
// "trip.2026.swf".
std::string OutputName(std::string_view input, std::string_view extension,
                       NamedAfter after = NamedAfter::File);

// Empty when no two inputs give the same output name, else a message naming
// two inputs and the name: asked before anything is written. It keeps a
// hash of each name, not the name; the stream is left rewound.
std::string FindNameClash(PathStream& inputs,
                          const std::function<std::string(std::string_view)>& outputName);

}  // namespace cli
