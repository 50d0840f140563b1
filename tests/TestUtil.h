// Helpers shared by the test suites: hex literals, temporary folders, files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace testutil {

using Bytes = std::vector<std::uint8_t>;

// "68 00 1F 40" to bytes; spaces and '|' separators are ignored.
Bytes Hex(std::string_view text);
// Bit-packed records as their fields: "01101|0000000000000|0111110100000" to
// bytes. '0' and '1' are bits, most significant first; '|' and spaces mark
// field boundaries and are skipped; the last byte is filled with zero bits.
// Any other character throws std::invalid_argument.
Bytes Bits(std::string_view text);
// Parts one after another: byte-aligned fields (Hex) and bit-packed records (Bits).
Bytes Concat(std::initializer_list<Bytes> parts);
// Bytes to "68 00 1F 40", for readable failure messages.
std::string ToHex(const std::uint8_t* data, std::size_t size);
inline std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

// What a record's Encode gives, in hex: its GetEncodedLength bytes, asked
// once Encode has made them.
template <class Record>
std::string Encoded(Record& record) {
  const std::uint8_t* bytes = record.Encode();
  return ToHex(bytes, record.GetEncodedLength());
}

// SHA-256 of the bytes as 64 lowercase hex digits: stored expectations of
// whole files.
std::string Sha256(const Bytes& bytes);

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view content);
void WriteFile(const std::filesystem::path& path, const Bytes& content);

// The exports' path character: wchar_t on Windows, char16_t elsewhere; both
// hold UTF-16.
using PathChar = std::conditional_t<sizeof(wchar_t) == sizeof(char16_t), wchar_t, char16_t>;
using PathString = std::basic_string<PathChar>;

// UTF-16 form of a path, as the exports take it.
PathString Wide(const std::filesystem::path& path);
// UTF-16 text (a literal) as the exports take it.
PathString WideText(std::u16string_view text);
// UTF-16 form of a path, as the platform layer takes it.
std::u16string Utf16(const std::filesystem::path& path);

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  // A new folder in `base` rather than the system's temporary folder.
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs call in a child process: true when it returned true there. The child
// may have a file-size limit (writes past it fail with EFBIG rather than
// raising SIGXFSZ), and may run as an unprivileged user (nobody) when the
// tests run as root, so that permission bits bind it as they bind users.
struct ChildLimits {
  std::uint64_t fileSizeLimit = 0;  // 0: none
  bool unprivileged = false;
};
bool InChild(const std::function<bool()>& call, ChildLimits limits = {});
// Hands a file or folder to the user of unprivileged children (a no-op unless
// the tests run as root).
void GiveToChild(const std::filesystem::path& path);

// Names in a folder that have the form of a new output's file beside an
// output: ".NAME.XXXXXX", six letters or digits.
std::vector<std::string> StrayOutputs(const std::filesystem::path& folder);

}  // namespace testutil
