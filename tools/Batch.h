// Many conversions in one run, for both hosts: several at once, each on a
// thread of its own, a progress line on a terminal, every failure said as it
// happens, and a one-line summary at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/CliUtil.h"

namespace cli {

// What one conversion gives: its warnings, and why it made no output (empty
// when it made it). Messages are whole sentences without the program's name.
struct Outcome {
  std::vector<std::string> warnings;
  std::string error;
};

struct BatchSettings {
  std::string program;   // starts every line: "inkplate"
  unsigned jobs = 1;     // conversions at once
  bool progress = true;  // a progress line, when standard error is a terminal
};

// The conversions run at once when -j is not given: one per core; and the
// most -j takes.
unsigned DefaultJobs();
inline constexpr long kMaxJobs = 256;

// The options of a batch that both hosts take: -d, -j and -q.
struct BatchOptions {
  std::string outputDir;  // -d: empty for a single run
  int jobs = static_cast<int>(DefaultJobs());
  bool quiet = false;
  bool tuned = false;  // -j or -q given

  // True when option is one of them, taken; valid is false when its value is not.
  bool Take(const Arguments::Option& option, bool& valid);
  BatchSettings Settings(std::string program) const {
    return {std::move(program), static_cast<unsigned>(jobs), !quiet};
  }
};

// Empty when dir is a folder, else why not: the -d of a batch.
std::string CheckOutputFolder(const std::string& dir);

// dir/name, with one separator between them.
std::string JoinPath(std::string_view dir, std::string_view name);

// Runs convert(i) for every i below count, settings.jobs at a time. An
// exception from convert counts as that conversion's failure. Ctrl-C stops
// starting conversions; the running ones finish whole (a second Ctrl-C ends
// the process at once). Ends with "PROGRAM: N made, M failed, T s" on
// standard output. Returns the exit status: 0 when every output was made,
// else 1.
int RunBatch(const BatchSettings& settings, std::size_t count,
             const std::function<Outcome(std::size_t)>& convert);

// The paths of a batch, kept in one block: the memory a run takes grows by
// the bytes of its names, not by an allocation per name.
class PathList {
 public:
  void Add(std::string_view path);
  std::size_t Size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// Reads one path a line (LF or CR LF; empty lines skipped) from a file, or
// from standard input for "-", into paths: empty when done, else why not.
std::string ReadPathLines(const std::string& file, PathList& paths);

// The last part of a path, trailing slashes passed over: "a/b/" -> "b".
std::string BaseName(std::string_view path);

// The output name for an input: its file name with the last extension
// replaced by extension (".bmp"): "notes.txt" -> "notes.bmp", "a.b.c" ->
// "a.b.bmp", "README" -> "README.bmp", ".profile" -> ".profile.bmp".
std::string OutputName(std::string_view input, std::string_view extension);

// Empty when no two inputs give the same output name, else a message naming
// the two inputs and the name: asked before anything is written.
std::string FindNameClash(const PathList& inputs,
                          const std::function<std::string(std::string_view)>& outputName);

}  // namespace cli
