// Narrow text in code page 0 (the system's ANSI code page) to wide text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Code page 0 is UTF-8 here. Text that is not valid UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included) is read as Windows-1252
// byte for byte instead, so that no text is lost (on Windows: in the
// system's ANSI code page, with the system's conversion). Wide text is UTF-16.
std::u16string AnsiToWide(std::string_view text);

}  // namespace platform
