#include "TextReader.h"

#include <cstdio>

namespace platform {

bool TextReader::Fill() {
  if (!file_) return false;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  pos_ = 0;
  return end_ > 0;
}

int TextReader::Peek() {
  if (pos_ == end_ && !Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int TextReader::Get() {
  const int c = Peek();
  if (c == EOF) return EOF;
  ++pos_;
  if (c == '\r' && Peek() == '\n') {
    ++pos_;
    return '\n';
  }
  return c;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    const int c = Get();
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

}  // namespace platform
