#include "tools/Batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/File.h"
#include "platform/Host.h"
#include "platform/TextReader.h"
#include "tools/CliUtil.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// Set by the first Ctrl-C of a run; the handler then gives Ctrl-C back to
// the system, so that a second one ends the process. Lock-free, so that the
// handler may set it and the workers read it.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
  g_interrupted = true;
  std::signal(SIGINT, SIG_DFL);
}

// Ctrl-C handled for the life of a run, and given back as it was; a
// process started with it ignored (nohup, a background job) keeps ignoring it.
class InterruptScope {
 public:
  InterruptScope() : previous_(std::signal(SIGINT, OnInterrupt)) {
    if (previous_ == SIG_IGN) std::signal(SIGINT, SIG_IGN);
  }
  ~InterruptScope() {
    if (previous_ != SIG_ERR) std::signal(SIGINT, previous_);
  }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  void (*previous_)(int);
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// What the run shares between its threads, under one lock.
class Board {
 public:
  Board(const BatchSettings& settings, std::size_t count)
      : settings_(settings), count_(count), start_(Clock::now()) {}

  // Records one conversion's outcome and says what it has to say.
  void Finish(const Outcome& outcome) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The progress line makes way only for a message; otherwise it stays on
    // screen until it is redrawn.
    if (!outcome.warnings.empty() || !outcome.error.empty()) ClearLine();
    for (const std::string& warning : outcome.warnings)
      Print(stderr, settings_.program + ": warning: " + Printable(warning) + "\n");
    if (outcome.error.empty()) {
      ++made_;
      if (!settings_.summary && !outcome.made.empty())
        Print(stdout, settings_.program + ": " + Printable(outcome.made) + "\n");
    } else {
      ++failed_;
      Print(stderr, settings_.program + ": " + Printable(outcome.error) + "\n");
    }
    changed_.notify_one();
  }

  void Wake() {
    const std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_one();
  }

  // Until every started conversion is done: the progress line, redrawn at
  // most ten times a second when something changed.
  void Watch(const std::function<bool()>& allDone) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!allDone()) {
      changed_.wait_for(lock, std::chrono::milliseconds(100));
      if (!settings_.progress) continue;
      const Clock::time_point now = Clock::now();
      if (now - lastDrawn_ < std::chrono::milliseconds(100)) continue;
      lastDrawn_ = now;
      DrawLine(now);
    }
    ClearLine();
  }

  int Summary(bool stopped) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t left = count_ - made_ - failed_;
    const int status = failed_ == 0 && left == 0 ? 0 : 1;
    if (!settings_.summary) return status;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::string line = settings_.program + ": " + std::to_string(made_) + " made, " +
                       std::to_string(failed_) + " failed";
    if (stopped) line += ", " + std::to_string(left) + " not started (interrupted)";
    Print(stdout, line + ", " + Seconds(elapsed) + "\n");
    std::fflush(stdout);
    return status;
  }

 private:
  void DrawLine(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const unsigned columns = TerminalColumns(stderr);
    std::string line = ProgressLine(settings_.program, made_ + failed_, count_, elapsed, columns);
    // What a narrowed terminal still shows of the last line is as wide as it.
    if (columns > 0) drawn_ = std::min<std::size_t>(drawn_, columns - 1);
    // Padded over what the last line showed; no escape sequence, so that
    // every console shows it.
    const std::size_t width = line.size();
    if (line.size() < drawn_) line.append(drawn_ - line.size(), ' ');
    Print(stderr, "\r" + line + "\r");
    std::fflush(stderr);
    drawn_ = width;
  }

  void ClearLine() {
    if (drawn_ == 0) return;
    if (const unsigned columns = TerminalColumns(stderr); columns > 0)
      drawn_ = std::min<std::size_t>(drawn_, columns - 1);
    // Built in place: GCC 12 warns falsely (-Wrestrict) of "\r" + a string.
    std::string blank(drawn_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    Print(stderr, blank);
    std::fflush(stderr);
    drawn_ = 0;
  }

  const BatchSettings& settings_;
  const std::size_t count_;
  const Clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point lastDrawn_{};
  std::size_t drawn_ = 0;  // characters of the progress line on screen
  std::size_t made_ = 0;
  std::size_t failed_ = 0;
};

}  // namespace

std::string ProgressLine(std::string_view program, std::size_t done, std::size_t count,
                         double seconds, unsigned columns) {
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char text[64];
  std::snprintf(text, sizeof text, ": %zu/%zu done", done, count);
  std::string line = std::string(program) + text;
  // The last column stays free: a character there would wrap the line on
  // some terminals, and the next redraw would start on a new one.
  const std::size_t fits = columns > 0 ? columns - 1 : SIZE_MAX;
  if (line.size() > fits) return line.substr(0, fits);
  std::snprintf(text, sizeof text, ", %.0f files/s", rate);
  std::string more = text;
  if (rate > 0) {
    std::snprintf(text, sizeof text, ", %.0f s left",
                  static_cast<double>(count - done) / rate + 0.5);
    // Seen before the rate when only one of them fits.
    if (line.size() + more.size() + std::strlen(text) > fits) more = text;
    else more += text;
  }
  if (line.size() + more.size() <= fits) line += more;
  return line;
}

unsigned DefaultJobs() { return std::min<unsigned>(platform::UsableCores(), kMaxJobs); }

int RunBatch(const BatchSettings& settings, PathStream& inputs,
             const std::function<Outcome(const std::string&)>& convert) {
  BatchSettings shown = settings;
  shown.progress = settings.progress && IsTerminal(stderr);
  const std::size_t count = inputs.Size();
  Board board(shown, count);
  std::optional<InterruptScope> interrupts;
  g_interrupted = false;
  if (settings.summary) interrupts.emplace();
  std::atomic<unsigned> running{0};
  const auto jobs = static_cast<unsigned>(
      std::clamp<std::size_t>(settings.jobs, 1, std::max<std::size_t>(count, 1)));
  running = jobs;
  const auto work = [&] {
    while (!g_interrupted) {
      const std::optional<std::string> input = inputs.Next();
      if (!input) break;
      Outcome outcome;
      try {
        outcome = convert(*input);
      } catch (const std::exception& error) {
        outcome.error = std::string("unexpected error: ") + error.what();
      } catch (...) {
        outcome.error = "unexpected error";
      }
      board.Finish(outcome);
    }
    --running;
    board.Wake();
  };
  if (jobs == 1 && !shown.progress) {
    // Nothing to watch: the one job runs on this thread, and the process
    // stays single-threaded (Linux grows a lone thread's descriptor table
    // without waiting for others).
    work();
  } else {
    std::vector<std::jthread> workers;
    workers.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
    board.Watch([&] { return running == 0; });
  }
  return board.Summary(g_interrupted);
}

bool ReadsOnce(const std::string& input) { return input == "-" || IsPipe(input); }

std::string SaveReadOnceInput(std::optional<TempFile>& saved, const std::string& input,
                              const std::string& name, const std::string& prefix,
                              std::uint64_t limit) {
  errno = 0;
  saved.emplace(prefix);
  // A pipe is opened as standard input was: by a writer there already, or
  // the open waits for one.
  const platform::File pipe =
      input == "-" ? platform::File() : platform::OpenFile(input.c_str(), "rb");
  std::FILE* const from = input == "-" ? stdin : pipe.get();
  if (from == nullptr) return "cannot read " + name + LastErrorSuffix();
  if (!saved->CopyFrom(from, limit) || !saved->Finish()) {
    return (std::ferror(from) ? "cannot read " + name
                              : "cannot save " + name + " to a temporary file") +
           LastErrorSuffix();
  }
  return {};
}

bool BatchOptions::Take(const Arguments::Option& option, std::string& wanted) {
  switch (option.name) {
    case 'd': outputDir = option.value; return true;
    case 'j': wanted = TakeInt(option.value, 1, kMaxJobs, jobs); break;
    case 'q': quiet = true; break;
    default: return false;
  }
  tuned = true;
  return true;
}

namespace {

std::filesystem::path FolderPath(const std::string& dir) {
  std::filesystem::path folder(std::u8string(dir.begin(), dir.end()));
  // "pages/" names the folder pages.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

// What stands at path: a folder, nothing, or something else (else why not).
std::string FolderStatus(const std::filesystem::path& path, bool& missing) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  missing = status.type() == std::filesystem::file_type::not_found;
  if (missing) return {};
  if (error) return error.message();
  if (status.type() != std::filesystem::file_type::directory) return "not a folder";
  return {};
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace

std::string CheckOutputFolder(const std::string& dir) {
  if (std::string why = CheckUtf8Path(dir); !why.empty()) return why;
  const std::filesystem::path folder = FolderPath(dir);
  bool missing = false;
  if (std::string why = FolderStatus(folder, missing); !why.empty() || !missing) return why;
  // Only the folder itself is made, as mkdir makes it: a mistyped parent
  // is said rather than made.
  const std::filesystem::path parent =
      folder.has_parent_path() ? folder.parent_path() : std::filesystem::path(".");
  const std::string why = FolderStatus(parent, missing);
  if (missing) {
    return "there is no folder " + Utf8(parent) +
           " to make it in (-d makes only the last folder of its path, as mkdir does)";
  }
  return why.empty() ? why : Utf8(parent) + ": " + why;
}

std::string MakeOutputFolder(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directory(FolderPath(dir), error);
  // Made by another process meanwhile counts as made.
  bool missing = false;
  if (error && FolderStatus(FolderPath(dir), missing).empty() && !missing) return {};
  return error ? error.message() : std::string();
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + std::string(name);
}

std::string CheckBatchOutput(const std::string& path) {
  if (!IsSymbolicLink(path)) return {};
  return path +
         " is a symbolic link: -d writes into its folder only, and follows no link there (-o "
         "writes through one)";
}

std::string PathStream::Open() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (ReadsOnce(list_)) {
    // Saved whole, as it comes: only a file can be read twice.
    const std::string name = list_ == "-" ? "standard input" : list_;
    if (std::string why = SaveReadOnceInput(saved_, list_, name, "batch-list"); !why.empty())
      return why;
  } else if (!list_.empty()) {
    if (std::string why = CheckReadableFile(list_); !why.empty())
      return "cannot read " + list_ + ": " + why;
  }
  count_ = 0;
  next_ = 0;
  reader_.reset();
  for (std::string path; NextLine(path);) ++count_;
  cutAtLine_ = reader_ ? reader_->CutAtLine() : 0;
  next_ = 0;
  reader_.reset();
  return {};
}

bool PathStream::NextLine(std::string& path) {
  if (next_ < operands_.size()) {
    path = operands_[next_++];
    return true;
  }
  const std::string& file = saved_ ? saved_->Path() : list_;
  if (file.empty()) return false;
  if (!reader_) reader_.emplace(platform::OpenInput(ToUtf16(file).c_str()));
  std::string line;
  while (reader_->ReadLine(line)) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty()) {
      path = ListLineName(line);
      return true;
    }
  }
  return false;
}

std::optional<std::string> PathStream::Next() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string path;
  if (!NextLine(path)) return std::nullopt;
  return path;
}

void PathStream::Rewind() {
  const std::lock_guard<std::mutex> lock(mutex_);
  next_ = 0;
  reader_.reset();
}

std::string BaseName(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return std::string(path.substr(path.find_last_of("/\\") + 1));
}

std::string OutputName(std::string_view input, std::string_view extension, NamedAfter after) {
  std::string name = BaseName(input);
  // A leading dot starts a hidden name, not an extension.
  if (const std::size_t dot = name.find_last_of('.');
      after == NamedAfter::File && dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name + std::string(extension);
}

std::string FindNameClash(PathStream& inputs,
                          const std::function<std::string(std::string_view)>& outputName) {
  // Names are compared as the system compares them (on Windows, whatever
  // their letter case). A hash a name, sorted: two alike are looked for by
  // name on a second pass.
  const auto key = [&](std::string_view input) { return platform::NameKey(outputName(input)); };
  const std::hash<std::string> hash;
  std::vector<std::size_t> hashes;
  hashes.reserve(inputs.Size());
  inputs.Rewind();
  while (const std::optional<std::string> input = inputs.Next())
    hashes.push_back(hash(key(*input)));
  std::ranges::sort(hashes);
  std::vector<std::size_t> repeated;
  for (std::size_t k = 1; k < hashes.size(); ++k) {
    if (hashes[k] == hashes[k - 1] && (repeated.empty() || repeated.back() != hashes[k]))
      repeated.push_back(hashes[k]);
  }
  std::vector<std::size_t>().swap(hashes);
  std::string clash;
  if (!repeated.empty()) {
    // Only the inputs whose names share a hash are kept.
    std::vector<std::pair<std::string, std::string>> named;  // key of the output name, input
    inputs.Rewind();
    while (const std::optional<std::string> input = inputs.Next()) {
      std::string name = key(*input);
      if (std::ranges::binary_search(repeated, hash(name)))
        named.emplace_back(std::move(name), *input);
    }
    std::ranges::stable_sort(named, {}, &std::pair<std::string, std::string>::first);
    for (std::size_t k = 1; k < named.size() && clash.empty(); ++k) {
      if (named[k].first == named[k - 1].first) {
        clash = named[k - 1].second + " and " + named[k].second + " would both be written to " +
                outputName(named[k].second);
      }
    }
  }
  inputs.Rewind();
  return clash;
}

}  // namespace cli
