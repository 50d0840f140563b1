// Narrow text to wide text with the system's own conversions.
#include <windows.h>

#include "platform/CodePage.h"

namespace platform {
namespace {

// Empty when the system refuses the text in that code page.
std::u16string Convert(UINT codePage, DWORD flags, std::string_view text) {
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace

std::u16string AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  // Strict UTF-8 first, as on Linux; else the ANSI code page of the system.
  std::u16string wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  if (wide.empty()) wide = Convert(CP_ACP, 0, text);
  return wide;
}

}  // namespace platform
