// Line-by-line reading of a text file as the C runtime's text mode gives it:
// a CR LF pair reads as one LF, and a Ctrl-Z byte (0x1A) ends the text.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "platform/File.h"

namespace platform {

class TextReader {
 public:
  explicit TextReader(File file) : file_(std::move(file)) {}

  // Reads the next line, up to and including its LF, but at most maxChars
  // characters (the rest of a longer line comes with the next call). False at
  // the end of the file, when nothing could be read.
  bool ReadLine(std::string& line, std::size_t maxChars = std::numeric_limits<std::size_t>::max());
  // Passes over the rest of the current line, its LF included.
  void SkipLine();

 private:
  int Get();   // next byte with CR LF folded to LF, or EOF
  int Peek();  // next raw byte without taking it, or EOF
  bool Fill();

  File file_;
  std::array<char, 8192> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // a Ctrl-Z was read: nothing more comes
};

}  // namespace platform
