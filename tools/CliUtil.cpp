#include "CliUtil.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Utf.h"

namespace cli {

std::u16string ToUtf16(std::string_view utf8) {
  return *platform::Utf8ToUtf16(utf8, platform::OnError::Replace);
}

bool ParseInt(const char* text, long min, long max, int& out) {
  if (text == nullptr || *text == 0) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != 0 || value < min || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace cli
