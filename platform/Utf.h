// UTF-8 and UTF-16, both ways, with the handling of ill-formed text chosen by
// each caller: fail the whole conversion, or put U+FFFD in place of each
// ill-formed sequence and go on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class OnError {
  Fail,     // the conversion gives nullopt
  Replace,  // each ill-formed sequence becomes one kReplacement
};

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at the front of a text, or nullopt where an ill-formed
// sequence starts there, and how many code units that takes (at least one).
struct Decoded {
  std::optional<char32_t> codePoint;
  std::size_t length = 1;
};

// UTF-8: a lead byte C2..DF, E0..EF or F0..F4 with the one, two or three
// continuation bytes (80..BF) that follow it is one sequence, ill-formed as a
// whole when its value is an overlong form, a surrogate or above U+10FFFF.
// Any other byte (a stray continuation byte, C0, C1, F5..FF, a lead byte
// without its continuation bytes) is an ill-formed sequence on its own.
// text must not be empty.
Decoded DecodeUtf8(std::string_view text);

// UTF-16: a high surrogate followed by a low one is one code point; an
// unpaired surrogate is an ill-formed sequence on its own. text must not be
// empty.
Decoded DecodeUtf16(std::u16string_view text);

// Appends a Unicode scalar value (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

// Whole texts; a NUL is a character like any other. Nullopt only under
// OnError::Fail, when the text holds an ill-formed sequence.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, OnError onError);
std::optional<std::string> Utf16ToUtf8(std::u16string_view text, OnError onError);

}  // namespace platform
