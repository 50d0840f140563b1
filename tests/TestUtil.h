// Helpers shared by the test suites: hex literals, temporary folders, files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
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

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view content);
void WriteFile(const std::filesystem::path& path, const Bytes& content);

// UTF-16 form of a path, for the wide-path interfaces.
std::u16string Wide(const std::filesystem::path& path);

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testutil
