// A byte source in memory for the SWF library's tests: bytes, an optional
// shortfall (a file that shrank after its size was taken), or a failing read.
#pragma once

#include <algorithm>
#include <utility>

#include "swf/TagSink.h"
#include "tests/TestUtil.h"

namespace testutil {

class MemorySource final : public swf::ByteSource {
 public:
  explicit MemorySource(Bytes bytes, std::uint64_t claimedSize = 0, bool fails = false)
      : bytes_(std::move(bytes)), size_(claimedSize != 0 ? claimedSize : bytes_.size()), fails_(fails) {}

  std::uint64_t Size() const override { return size_; }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ++reads_;
    if (fails_) return std::nullopt;
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
    return n;
  }
  // How many reads were asked of it.
  int Reads() const { return reads_; }

 private:
  int reads_ = 0;
  Bytes bytes_;
  std::uint64_t size_;
  bool fails_;
};

}  // namespace testutil
