/*
 * Takes in the bytes of tags and passes them to the attached file or, with none attached, to a
 * memory buffer. Attach joins what was stored before by writing archived bytes first and buffered
 * ones after, and Detach makes the file just written the archive for the next Attach. size_ runs
 * on across these changes, and failures gather in failed_ instead of being returned.
 */
#include "TagStream.h"

#include <algorithm>
#include <array>

void TagStream::Write(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), sink_) != bytes.size()) failed_ = true;
}

void TagStream::Append(std::span<const std::uint8_t> bytes) {
  size_ += bytes.size();
  if (sink_ != nullptr) {
    Write(bytes);
  } else {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  }
}

void TagStream::AppendFile(std::FILE* source, std::uint64_t length) {
  std::uint64_t copied = 0;
  if (sink_ != nullptr) {
    copied = platform::CopyInto(source, 0, sink_, length);
  } else if (std::fseek(source, 0, SEEK_SET) == 0) {
    const std::size_t start = pending_.size();
    pending_.resize(start + static_cast<std::size_t>(length));
    copied = std::fread(pending_.data() + start, 1, static_cast<std::size_t>(length), source);
    // Cut back to what was really read, so that the zeros below follow the last real byte.
    pending_.resize(start + static_cast<std::size_t>(copied));
  }
  // Append counts the zeros itself. With length 10000 and 1000 bytes copied, 9000 zeros follow as
  // 4096, 4096 and 808.
  size_ += copied;
  // A file that shrank since its size was taken: keep the tag's length true.
  static constexpr std::array<std::uint8_t, 4096> kZeros{};
  for (std::uint64_t left = length - copied; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kZeros.size()));
    Append({kZeros.data(), n});
    left -= n;
  }
}

void TagStream::Attach(std::FILE* out) {
  sink_ = out;
  const std::int64_t start = platform::Tell(out);
  if (start < 0) failed_ = true;
  sinkStart_ = start < 0 ? 0 : static_cast<std::uint64_t>(start);
  if (archive_) {
    if (platform::CopyInto(archive_.get(), archiveOffset_, sink_, archiveSize_) != archiveSize_) failed_ = true;
  }
  Write(pending_);
  std::vector<std::uint8_t>().swap(pending_);
  // From here on, everything appended so far lives in the attached file.
  archive_.reset();
  archiveSize_ = 0;
}

void TagStream::Detach(platform::File readBack, std::uint64_t offset) {
  sink_ = nullptr;
  archive_ = std::move(readBack);
  archiveOffset_ = offset;
  // Attach emptied pending_, so the file holds all size_ bytes by now.
  archiveSize_ = size_;
  if (!archive_ && size_ > 0) failed_ = true;
}

void TagStream::Preserve() {
  if (!archive_) return;
  platform::File copy(std::tmpfile());
  if (!copy || platform::CopyInto(archive_.get(), archiveOffset_, copy.get(), archiveSize_) != archiveSize_) {
    failed_ = true;
  }
  archive_ = std::move(copy);
  archiveOffset_ = 0;
}

void TagStream::Clear() {
  // Also drops failures noted earlier, unless the cut itself fails.
  failed_ = sink_ != nullptr && !platform::TruncateAt(sink_, sinkStart_);
  std::vector<std::uint8_t>().swap(pending_);
  archive_.reset();
  archiveOffset_ = 0;
  archiveSize_ = 0;
  size_ = 0;
}
