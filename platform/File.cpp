#include "File.h"

namespace platform {

std::optional<std::string> Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      const char32_t low = p[1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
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
  return out;
}

File OpenFile(const char16_t* path, const char* mode) {
  if (path == nullptr) return nullptr;
  const std::optional<std::string> narrow = Utf16ToUtf8(path);
  if (!narrow) return nullptr;
  return OpenFile(narrow->c_str(), mode);
}

File OpenFile(const char* path, const char* mode) {
  if (path == nullptr || *path == 0) return nullptr;
  return File(std::fopen(path, mode));
}

}  // namespace platform

namespace platform {

bool RemoveFile(const char16_t* path) {
  if (path == nullptr) return false;
  const std::optional<std::string> narrow = Utf16ToUtf8(path);
  return narrow && std::remove(narrow->c_str()) == 0;
}

}  // namespace platform
