// The frame both hosts share: the command line read (-h, -V and the batch
// options -d, -j, -q taken here, every other option handed to the host),
// messages and the failure exit, and the run: each input through the batch
// runner, a single run being a batch of one.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/Batch.h"
#include "tools/CliUtil.h"

namespace cli {

// The exit status of a run that failed.
inline constexpr int kFailure = 1;

struct HostInfo {
  std::string_view program;             // starts every message: "inkplate"
  std::string_view usage;               // -h, --help
  std::string_view version;             // -V, --version: "1.0.0"
  std::span<const OptionInfo> options;  // the host's own, besides -d -j -q -h -V
};

class Command {
 public:
  // Takes one of the host's own options: empty when its value is taken,
  // else what the option takes, for the message ("a whole number from 1 to
  // 255").
  using TakeOption = std::function<std::string(const Arguments::Option&)>;

  explicit Command(const HostInfo& host) : host_(host) {}

  // Reads the command line: nullopt when the host goes on, else its exit
  // status (0 once the help or the version is shown, kFailure once an
  // argument is refused).
  std::optional<int> Parse(int argc, char** argv, const TakeOption& take);

  const std::vector<std::string>& Operands() const { return args_.operands; }
  const BatchOptions& Batch() const { return batch_; }
  // -d given: many outputs in a folder, with progress and summary.
  bool IsBatch() const { return !batch_.outputDir.empty(); }

  // "PROGRAM: message" on standard error; returns kFailure.
  int Fail(const std::string& message) const;
  // "PROGRAM: warning: message" on standard error.
  void Warn(const std::string& message) const;

  // Runs convert for each input of the stream (opened) and returns the exit
  // status: in a batch, the -d folder made first when it is not there (its
  // parent must be: CheckOutputFolder), settings.jobs at a time, with a progress line and a
  // summary; in a single run, the one conversion's warnings, error or what
  // it made.
  int Run(PathStream& inputs, const std::function<Outcome(const std::string&)>& convert) const;

 private:
  HostInfo host_;
  Arguments args_;
  BatchOptions batch_;
};

}  // namespace cli
