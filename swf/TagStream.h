// Where a movie keeps its tags between SwfMovie::Create and SwfMovie::Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

class TagStream {
 public:
  void Append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  std::uint64_t Size() const { return bytes_.size(); }
  // Writes every tag appended so far, in order; false on a write error.
  bool WriteTo(std::FILE* file) const;
  // Forgets every tag and releases the memory.
  void Clear();

 private:
  std::vector<std::uint8_t> bytes_;
};
