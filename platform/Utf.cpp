/*
 * Converts whole texts between UTF-8 and UTF-16 one code point at a time. Both public conversions
 * run the same loop, Convert: a decoder reads one sequence off the front, an appender writes it in
 * the other form. The decoders yield only scalar values, which is what the appenders assert. No
 * state is kept between calls.
 */
#include "platform/Utf.h"

#include <cassert>
#include <cstdint>

namespace platform {
namespace {

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool IsContinuation(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// Decodes each sequence of text with decode and appends it with append, or
// kReplacement for an ill-formed one.
template <class Out, class In, class Decode, class Append>
std::optional<Out> Convert(In text, OnError onError, Decode decode, Append append) {
  Out out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Decoded step = decode(text);
    if (!step.codePoint && onError == OnError::Fail) return std::nullopt;
    append(out, step.codePoint.value_or(kReplacement));
    // Both decoders report at least 1 and no more than the text holds, so the loop ends and never
    // removes too much.
    text.remove_prefix(step.length);
  }
  return out;
}

}  // namespace

Decoded DecodeUtf8(std::string_view text) {
  assert(!text.empty());
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return {std::nullopt, 1};
  }
  if (text.size() < length) return {std::nullopt, 1};
  for (std::size_t k = 1; k < length; ++k) {
    // Only the lead byte is given up, and decoding resumes at the next byte: E2 82 41 gives two
    // replacements, then A.
    if (!IsContinuation(text[k])) return {std::nullopt, 1};
    value = (value << 6) | (static_cast<std::uint8_t>(text[k]) & 0x3Fu);
  }
  // Here the bytes fit the pattern, so the whole sequence is passed over: E0 80 80 has the value
  // 0, below 0x800, and is one error of three bytes. The upper limit is still needed after F4: F4
  // 90 80 80 would be 0x110000.
  if (value < minimum || value > 0x10FFFF || IsSurrogate(value)) return {std::nullopt, length};
  return {value, length};
}

Decoded DecodeUtf16(std::u16string_view text) {
  assert(!text.empty());
  const char32_t unit = text[0];
  if (!IsSurrogate(unit)) return {unit, 1};
  if (unit <= 0xDBFF && text.size() > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
    return {0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[1]} - 0xDC00), 2};
  }
  return {std::nullopt, 1};
}

void AppendUtf8(std::string& out, char32_t c) {
  assert(c <= 0x10FFFF && !IsSurrogate(c));
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  assert(c <= 0x10FFFF && !IsSurrogate(c));
  if (c >= 0x10000) {
    // U+1F600 leaves 0xF600, split into 0x3D and 0x200: D83D DE00.
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text, OnError onError) {
  return Convert<std::u16string>(text, onError, DecodeUtf8, AppendUtf16);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text, OnError onError) {
  return Convert<std::string>(text, onError, DecodeUtf16, AppendUtf8);
}

}  // namespace platform
