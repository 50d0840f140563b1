#include "platform/TextReader.h"

#include <cstdio>

#include "platform/FileNative.h"

namespace platform {
namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl-Z

}  // namespace

bool TextReader::Fill() {
  if (!file_) return false;
  pos_ = 0;
  end_ = 0;
  // What a pipe holds so far rather than a whole buffer: a line that has
  // arrived can be used at once.
  end_ = native::ReadSome(file_.get(), buffer_.data(), buffer_.size());
  return end_ > 0;
}

int TextReader::Peek() {
  if (ended_ || (pos_ == end_ && !Fill())) return EOF;
  // Old text files often end with Ctrl-Z; text mode reads nothing past it.
  if (buffer_[pos_] == kEndOfText) {
    ended_ = true;
    return EOF;
  }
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

void TextReader::SkipLine() {
  for (int c = Get(); c != EOF && c != '\n'; c = Get()) {
  }
}

}  // namespace platform
