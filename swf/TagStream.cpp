#include "TagStream.h"

bool TagStream::WriteTo(std::FILE* file) const {
  return bytes_.empty() || std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
}

void TagStream::Clear() {
  std::vector<std::uint8_t>().swap(bytes_);
}
