// Narrow text to wide text: strict UTF-8 through the one codec, else the
// system's own conversion from the ANSI code page.
#include <windows.h>

#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// Empty when the system refuses the text in the ANSI code page.
std::u16string FromAnsiCodePage(std::string_view text) {
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace

std::u16string AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  // Strict UTF-8 first, as on Linux; else the ANSI code page of the system.
  if (std::optional<std::u16string> wide = Utf8ToUtf16(text, OnError::Fail))
    return *std::move(wide);
  return FromAnsiCodePage(text);
}

}  // namespace platform
