// Outputs replaced whole: which outputs are refused, when one is written over
// in place, and the flow of a commit, on every system. The system's calls are
// ReplacedOutputPosix.cpp's or ReplacedOutputWin32.cpp's (ReplacedOutputNative.h).
#include "platform/ReplacedOutput.h"

#include <algorithm>
#include <utility>

#include "platform/ReplacedOutputNative.h"

namespace platform {

struct ReplacedOutput::State {
  File stream;
  native::Claim claim;        // marks the new file as a live writer's, to the end
  native::OutputPath target;  // the output, its links followed
  native::OutputPath temp;    // the new file's name; empty in place, or while it has none
  bool inPlace = false;
  bool unnamed = false;  // the new file has no name yet
};

ReplacedOutput::ReplacedOutput() noexcept = default;
ReplacedOutput::ReplacedOutput(ReplacedOutput&& other) noexcept = default;
ReplacedOutput::~ReplacedOutput() { Abandon(); }

ReplacedOutput& ReplacedOutput::operator=(ReplacedOutput&& other) noexcept {
  if (this != &other) {
    Abandon();
    state_ = std::move(other.state_);
  }
  return *this;
}

std::FILE* ReplacedOutput::Stream() const noexcept {
  return state_ ? state_->stream.get() : nullptr;
}
bool ReplacedOutput::InPlace() const noexcept { return state_ && state_->inPlace; }

namespace {

// Only a regular file is replaced; one this user may not write is refused,
// since a new file taking its name would bypass that protection.
OutputRefusal Rule(const native::OutputInfo& info) {
  if (!info.lookedUp) return OutputRefusal::Unreachable;
  if (!info.exists) return info.folderUsable ? OutputRefusal::None : OutputRefusal::NoFolder;
  if (info.folder) return OutputRefusal::Folder;
  if (!info.regular) return OutputRefusal::NotRegular;
  if (!info.writable) return OutputRefusal::NotWritable;
  return OutputRefusal::None;
}

}  // namespace

namespace native {

OutputPath TempStem(const OutputPath& name) {
  constexpr std::size_t kMaxNameBytes = 200;
  std::size_t cut = 0;  // units of name kept
  if constexpr (sizeof(OutputPath::value_type) == 1) {
    // UTF-8, or any bytes: never cut before a continuation byte.
    cut = std::min(name.size(), kMaxNameBytes);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
      --cut;
  } else {
    // UTF-16, well-formed (OutputTarget): a surrogate pair is one character
    // of four bytes.
    std::size_t bytes = 0;
    while (cut < name.size()) {
      const auto unit = static_cast<char32_t>(name[cut]);
      const bool pair = unit >= 0xD800 && unit <= 0xDBFF;
      const std::size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
      if (bytes + length > kMaxNameBytes) break;
      bytes += length;
      cut += pair ? 2 : 1;
    }
  }
  // Appended in steps: GCC 12 takes "." + a string for an overlapping copy
  // (-Wrestrict) in optimised builds.
  static constexpr OutputPath::value_type kDot[] = {'.', 0}, kNew[] = {'.', 'n', 'e', 'w', '.', 0};
  OutputPath stem;
  stem.reserve(cut + 6);
  stem.append(kDot).append(name, 0, cut).append(kNew);
  return stem;
}

}  // namespace native

OutputCheck CheckOutput(const char16_t* path) {
  OutputRefusal unfollowed = OutputRefusal::None;
  const std::optional<native::OutputPath> target = native::OutputTarget(path, unfollowed);
  if (!target) return {unfollowed, {}};
  native::OutputInfo info = native::Inspect(*target);
  const OutputRefusal refusal = Rule(info);
  if (refusal == OutputRefusal::None) return {};
  return {refusal, std::move(info.reason)};
}

ReplacedOutput::ReplacedOutput(const char16_t* path) {
  OutputRefusal unfollowed = OutputRefusal::None;
  std::optional<native::OutputPath> target = native::OutputTarget(path, unfollowed);
  if (!target) return;
  const native::OutputInfo old = native::Inspect(*target);
  if (Rule(old) != OutputRefusal::None) return;

  auto state = std::make_unique<State>();
  bool inPlace = old.exists && old.keepsItsPlace;
  if (!inPlace) {
    native::NewFile created = native::CreateBeside(*target, old);
    if (created.stream) {
      state->stream = std::move(created.stream);
      state->claim = std::move(created.claim);
      state->temp = std::move(created.name);
      state->unnamed = created.unnamed;
    } else if (old.exists && created.denied) {
      inPlace = true;  // a folder where no new file may be made
    } else {
      return;
    }
  }
  if (inPlace) {
    state->stream = native::OpenInPlace(*target);
    if (!state->stream) return;
  }
  state->target = std::move(*target);
  state->inPlace = inPlace;
  state_ = std::move(state);
}

bool ReplacedOutput::Commit(File* readBack) {
  if (readBack != nullptr) readBack->reset();
  if (!state_) return false;
  std::FILE* stream = state_->stream.get();
  bool ok = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  // Read back through the file that was written, not by its name, where a
  // racing writer's file may stand by then.
  File back = ok && readBack != nullptr ? native::ReadBack(stream) : File();
  // Where nothing is there yet, an unnamed file takes the output's own name
  // at once: nothing can be lost, and nothing is synced.
  bool published = ok && state_->unnamed && native::LinkUnnamed(stream, state_->target);
  // A file that takes the name of another is on disk before it does, so
  // that a power cut leaves the old file or the new one: an exchange of
  // names does not wait for the new data the way ext4 waits for it before a
  // rename over a file. An unnamed one is synced before it has any name, so
  // that the name it then takes beside the output lives only for the few
  // calls of the exchange, and a writer killed during the wait for the disk
  // leaves nothing.
  if (ok && !published && !state_->inPlace && native::Occupied(state_->target))
    ok = native::SyncData(stream);
  if (ok && state_->unnamed && !published)
    ok = native::NameAside(stream, state_->target, state_->temp);
  ok = std::fclose(state_->stream.release()) == 0 && ok;
  if (!ok && published) {
    // Named as the output but not closed cleanly: a file that may lack its
    // last bytes does not stay. Rare enough that nothing better is tried.
    state_->temp = state_->target;
  }
  ok = ok && (state_->inPlace || published || native::Publish(state_->temp, state_->target));
  if (!ok) {
    back.reset();
    Abandon();
    return false;
  }
  state_.reset();
  if (back && std::fseek(back.get(), 0, SEEK_SET) != 0) back.reset();
  if (readBack != nullptr) *readBack = std::move(back);
  return true;
}

std::string SyncOutput(const char16_t* path) {
  OutputRefusal unfollowed = OutputRefusal::None;
  const std::optional<native::OutputPath> target = native::OutputTarget(path, unfollowed);
  if (!target) return "names no file";
  return native::SyncNamed(*target);
}

void ReplacedOutput::Abandon() noexcept {
  if (!state_) return;
  state_->stream.reset();
  // Written over in place, the old contents are gone already: a partial file
  // is worse than none.
  const native::OutputPath& remove = state_->inPlace ? state_->target : state_->temp;
  if (!remove.empty()) native::Remove(remove);
  state_.reset();
}

}  // namespace platform
