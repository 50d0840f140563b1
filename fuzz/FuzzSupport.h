// What the fuzz targets share: a private folder for the files a run needs,
// made once per process, small file helpers, and the check that stops a run
// on a fault so that libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Prints where and what (and the context last set), then aborts.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);
// What the current input asks for, in words, for a failure's message.
void SetContext(std::string context);

#define FUZZ_CHECK(condition, what)                                                              \
  do {                                                                                           \
    if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, std::string(#condition " -- ") + (what)); \
  } while (0)

// An absolute folder of this process alone, made at the first call and
// removed with its contents when the process exits.
const std::string& PrivateDir();
// PrivateDir() + "/" + name.
std::string InDir(std::string_view name);

// Replaces the file's content; aborts when it cannot be written.
void WriteFile(const std::string& path, std::string_view content);
// The file's bytes; nullopt when it cannot be opened.
std::optional<Bytes> ReadFile(const std::string& path);
// Removes a file if it is there.
void RemoveFile(const std::string& path);

// The lines of the bytes as text mode reads them, each kept to its first
// maxLineBytes bytes: nothing from a Ctrl-Z (0x1A) on, split after each LF, a
// CR right before an LF dropped with it, a last line without LF kept. A UTF-8
// byte-order mark at the start is dropped; after a UTF-16 mark (FF FE, FE
// FF) the same rules hold for the UTF-16 code units that follow, and each
// line is given in UTF-8 (unpaired surrogates and an odd last byte as
// U+FFFD) before it is kept to maxLineBytes. The model the list checks
// compare with.
std::vector<std::string> TextModeLines(const std::string& bytes, std::size_t maxLineBytes);

// UTF-16 of a path made of ASCII or UTF-8.
std::u16string Wide(std::string_view utf8);

}  // namespace fuzz
