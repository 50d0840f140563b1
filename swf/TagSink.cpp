/*
 * Keeps a movie in memory: tags gather in their own buffer, open file or not, and a successful
 * Close joins header, tags and end into the file.
 */
#include "swf/TagSink.h"

#include <algorithm>

namespace swf {

void ReadSourceInto(std::vector<std::uint8_t>& bytes, ByteSource& source, std::uint64_t length) {
  const std::size_t start = bytes.size();
  bytes.resize(start + static_cast<std::size_t>(length));  // zero-filled
  // A failed read may have left some bytes behind, so the whole range is zeroed again below.
  const std::optional<std::size_t> read =
      source.ReadAt(0, {bytes.data() + start, static_cast<std::size_t>(length)});
  // Bytes past what was read stay zero.
  if (!read) std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), 0);
}

bool MemoryStore::Open(const char16_t* path, std::span<const std::uint8_t> header) {
  if (open_ || path == nullptr) return false;
  file_.assign(header.begin(), header.end());
  open_ = true;
  return true;
}

void MemoryStore::Close(std::span<const std::uint8_t> header, std::span<const std::uint8_t> end,
                        bool ok) {
  if (!open_) return;
  open_ = false;
  if (!ok) {
    file_.clear();
    return;
  }
  // Drops the header from Open; the tags are copied, so a later file can hold them again.
  file_.assign(header.begin(), header.end());
  file_.insert(file_.end(), tags_.begin(), tags_.end());
  file_.insert(file_.end(), end.begin(), end.end());
}

}  // namespace swf
