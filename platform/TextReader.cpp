#include "platform/TextReader.h"

#include <algorithm>
#include <cstring>

#include "platform/FileNative.h"
#include "platform/Utf.h"

namespace platform {
namespace {

constexpr std::int32_t kEndOfText = 0x1A;  // Ctrl-Z

}  // namespace

bool TextReader::Ensure(std::size_t count) {
  if (end_ - pos_ >= count) return true;
  if (!file_) return false;
  // The bytes left move to the front; what a pipe holds so far is taken
  // rather than a whole buffer, so that a line that has arrived can be used
  // at once.
  std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  while (end_ < count) {
    const std::size_t got =
        native::ReadSome(file_.get(), buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

void TextReader::ReadMark() {
  encoding_ = Encoding::Bytes;
  // Only as many bytes as could still be a mark are waited for.
  if (!Ensure(1)) return;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(buffer_[pos_ + at]); };
  if (byte(0) == 0xEF) {
    if (Ensure(2) && byte(1) == 0xBB && Ensure(3) && byte(2) == 0xBF) pos_ += 3;
  } else if (byte(0) == 0xFF || byte(0) == 0xFE) {
    if (Ensure(2) && byte(0) + byte(1) == 0xFF + 0xFE) {
      encoding_ = byte(0) == 0xFF ? Encoding::Utf16Le : Encoding::Utf16Be;
      pos_ += 2;
    }
  }
}

std::int32_t TextReader::Peek() {
  if (encoding_ == Encoding::Unknown) ReadMark();
  if (ended_ || !Ensure(1)) return kEnd;
  std::int32_t c = static_cast<unsigned char>(buffer_[pos_]);
  if (encoding_ != Encoding::Bytes) {
    if (!Ensure(2)) {
      c = kReplacement;  // an odd byte at the end
    } else {
      const auto first = static_cast<unsigned char>(buffer_[pos_]);
      const auto second = static_cast<unsigned char>(buffer_[pos_ + 1]);
      c = encoding_ == Encoding::Utf16Le ? first | second << 8 : first << 8 | second;
    }
  }
  // Old text files often end with Ctrl-Z; text mode reads nothing past it.
  if (c == kEndOfText) {
    ended_ = true;
    return kEnd;
  }
  return c;
}

std::int32_t TextReader::Get() {
  const std::int32_t c = Peek();
  if (c == kEnd) return kEnd;
  const std::size_t width = encoding_ == Encoding::Bytes ? 1 : 2;
  pos_ = std::min(pos_ + width, end_);
  if (c == '\r' && Peek() == '\n') {
    pos_ += width;
    ++line_;
    return '\n';
  }
  if (c == '\n') ++line_;
  return c;
}

std::size_t TextReader::SplitCharacter(std::string_view bytes) {
  // The last sequence's lead byte lies at most three bytes back; the line
  // keeps at least one byte.
  for (std::size_t back = 1; back <= 3 && back < bytes.size(); ++back) {
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (lead >= 0x80 && lead < 0xC0) continue;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    const std::size_t start = bytes.size() - back, need = length - std::min(length, back);
    // Text that is not UTF-8 up to the cut reads as the code page, byte for
    // byte, wherever it is cut.
    if (need == 0 || ended_ || !Ensure(need) || !Utf8ToUtf16(bytes.substr(0, start), OnError::Fail))
      return 0;
    std::string whole(bytes.substr(start));
    whole.append(buffer_.data() + pos_, need);
    const Decoded step = DecodeUtf8(whole);
    return step.codePoint && step.length == length ? back : 0;
  }
  return 0;
}

std::size_t TextReader::SplitCharacter(std::u16string_view units) {
  const auto high = [](std::int32_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto low = [](std::int32_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  return units.size() > 1 && high(units.back()) && low(Peek()) ? 1 : 0;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxChars, Cut cut) {
  line.clear();
  std::u16string units;  // UTF-16 text, converted once the line is whole
  if (encoding_ == Encoding::Unknown) ReadMark();
  const bool wide = encoding_ != Encoding::Bytes;
  // A character cut from the last line starts this one; it is shorter than
  // maxChars.
  if (wide) {
    units = carry_;
  } else {
    line.assign(carry_.begin(), carry_.end());
  }
  for (std::size_t count = carry_.size(); count < maxChars; ++count) {
    if (!wide && !ended_ && Ensure(1)) {
      // Bytes up to the next one that Get treats apart (CR, LF, Ctrl-Z) are
      // taken as they stand, all at once.
      const char* const begin = buffer_.data() + pos_;
      const char* const end = begin + std::min(end_ - pos_, maxChars - count);
      const char* const stop = std::find_if(begin, end, [](char ch) {
        return ch == '\n' || ch == '\r' || ch == static_cast<char>(kEndOfText);
      });
      const auto run = static_cast<std::size_t>(stop - begin);
      line.append(begin, run);
      pos_ += run;
      count += run;
      if (count == maxChars) break;
    }
    const std::int32_t c = Get();
    if (c == kEnd) break;
    if (wide) {
      units += static_cast<char16_t>(c);
    } else {
      line += static_cast<char>(c);
    }
    if (c == '\n') break;
  }
  carry_.clear();
  if (cut == Cut::AtCharacter) {
    if (wide && !units.empty() && units.size() == maxChars && units.back() != u'\n') {
      // A high surrogate at most.
      if (SplitCharacter(units) > 0) {
        carry_ += units.back();
        units.pop_back();
      }
    } else if (!wide && !line.empty() && line.size() == maxChars && line.back() != '\n') {
      const std::size_t split = SplitCharacter(line);
      for (std::size_t i = line.size() - split; i < line.size(); ++i)
        carry_ += static_cast<char16_t>(static_cast<unsigned char>(line[i]));
      line.resize(line.size() - split);
    }
  }
  if (wide) line = *Utf16ToUtf8(units, OnError::Replace);
  return !line.empty();
}

std::size_t TextReader::CutAtLine() {
  if (!ended_) return 0;
  const std::size_t width = encoding_ == Encoding::Bytes ? 1 : 2;
  for (pos_ += width; Ensure(width); pos_ += width) {
    const auto first = static_cast<unsigned char>(buffer_[pos_]);
    const unsigned second = width == 2 ? static_cast<unsigned char>(buffer_[pos_ + 1]) : 0;
    const unsigned unit =
        encoding_ == Encoding::Utf16Be ? first << 8 | second : first | second << 8;
    if (unit != kEndOfText && unit != '\r' && unit != '\n') return line_;
  }
  return 0;
}

void TextReader::SkipLine() {
  carry_.clear();
  for (std::int32_t c = Get(); c != kEnd && c != '\n'; c = Get()) {
  }
}

}  // namespace platform
