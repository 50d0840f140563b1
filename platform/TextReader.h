// Line-by-line reading of a text file as the C runtime's text mode gives it:
// a CR LF pair reads as one LF, and a Ctrl-Z (0x1A) ends the text.
//
// A byte-order mark at the very start says how the file is written: a UTF-8
// mark (EF BB BF) is skipped; after a UTF-16 mark (FF FE little-endian, FE FF
// big-endian) the file is read as UTF-16 of that byte order, its code units
// taking the place of bytes in every rule above, and each line is handed on
// in UTF-8 (an unpaired surrogate, or an odd last byte, as U+FFFD). A file
// without a mark is read byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

class TextReader {
 public:
  explicit TextReader(File file) : file_(std::move(file)) {}

  // Where a line longer than maxChars is cut.
  enum class Cut : std::uint8_t {
    Anywhere,     // after maxChars units, whatever they are
    AtCharacter,  // before a character that would be split: a UTF-8 sequence
                  // (where the text before it is UTF-8) or a surrogate pair
  };

  // Reads the next line, up to and including its LF, but at most maxChars
  // characters (bytes, or UTF-16 code units after a UTF-16 mark; the rest
  // of a longer line comes with the next call, a character cut at
  // AtCharacter first). False at the end of the file, when nothing could be
  // read.
  bool ReadLine(std::string& line, std::size_t maxChars = std::numeric_limits<std::size_t>::max(),
                Cut cut = Cut::Anywhere);
  // Passes over the rest of the current line, its LF included.
  void SkipLine();
  // Once the text has ended: the line (from 1) on which a Ctrl-Z ended it
  // with more after it (anything but Ctrl-Z, CR and LF), else 0. Reads the
  // rest of the file to tell; nothing can be read after it.
  std::size_t CutAtLine();

 private:
  enum class Encoding : std::uint8_t { Unknown, Bytes, Utf16Le, Utf16Be };
  static constexpr std::int32_t kEnd = -1;

  std::int32_t Get();              // next character with CR LF folded to LF, or kEnd
  std::int32_t Peek();             // next character without taking it, or kEnd
  bool Ensure(std::size_t count);  // at least count bytes buffered, unless the file ends first
  void ReadMark();
  // How many units at the end of a line cut at maxChars begin a character
  // that the units still to come complete; 0 when the cut splits nothing.
  std::size_t SplitCharacter(std::string_view bytes);
  std::size_t SplitCharacter(std::u16string_view units);

  File file_;
  std::array<char, 8192> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  Encoding encoding_ = Encoding::Unknown;
  bool ended_ = false;    // a Ctrl-Z was read: nothing more comes
  std::size_t line_ = 1;  // the line being read
  std::u16string carry_;  // units of a character cut from the last line, which start the next
};

}  // namespace platform
