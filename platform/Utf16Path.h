// A path as an export receives it, as the platform layer takes it: char16_t
// is used where it lies; wchar_t (16-bit UTF-16 on Windows) is copied unit by
// unit, since the two types may not alias each other.
#pragma once

#include <concepts>
#include <string>

namespace platform {

class Utf16Path {
 public:
  explicit Utf16Path(const char16_t* path) : path_(path) {}
  template <class Char>
  requires std::same_as<Char, wchar_t>
  explicit Utf16Path(const Char* path) {
    static_assert(sizeof(Char) == sizeof(char16_t), "wchar_t paths are UTF-16 only on Windows");
    if (path == nullptr) return;
    for (const Char* p = path; *p != 0; ++p) copy_ += static_cast<char16_t>(*p);
    path_ = copy_.c_str();
  }
  Utf16Path(const Utf16Path&) = delete;
  Utf16Path& operator=(const Utf16Path&) = delete;

  // Null when the path was null.
  const char16_t* get() const { return path_; }

 private:
  std::u16string copy_;
  const char16_t* path_ = nullptr;
};

}  // namespace platform
