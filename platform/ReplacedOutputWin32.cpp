// The system's part of outputs replaced whole on Windows: a new file beside
// the output, renamed over it with MoveFileExW when complete. The rules and
// the flow are ReplacedOutput.cpp's.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <random>
#include <string>

#include "platform/FileWin32.h"
#include "platform/ReplacedOutput.h"
#include "platform/ReplacedOutputNative.h"

namespace platform::native {
namespace {

constexpr std::size_t kMaxNameUnits = 200;  // of the output's name, in the new file's
constexpr int kNameAttempts = 100;

// Where the folder part of a path ends (after its last separator); 0 for a
// bare name.
std::size_t NameStart(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

// Six letters or digits that no other writer can foresee; one case only,
// as names are compared without case.
std::wstring RandomSuffix(std::random_device& random) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring suffix;
  for (int i = 0; i < 6; ++i)
    suffix += kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
  return suffix;
}

}  // namespace

std::optional<OutputPath> OutputTarget(const char16_t* path) {
  if (path == nullptr) return std::nullopt;
  std::wstring target = WidePath(path);
  if (target.empty() || NameStart(target) == target.size()) return std::nullopt;
  return target;
}

std::optional<OutputInfo> Inspect(const OutputPath& target) {
  OutputInfo info;
  // Opened without access, so that folders and devices open too and are
  // told by their handle (NUL, CON, a pipe, a folder).
  const HANDLE raw =
      ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
    return info;
  }
  const Handle probe(raw);
  info.exists = true;
  BY_HANDLE_FILE_INFORMATION file{};
  info.regular = ::GetFileType(raw) == FILE_TYPE_DISK && ::GetFileInformationByHandle(raw, &file) &&
                 (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!info.regular) return info;
  info.writable = OpenDiskFile(target, GENERIC_WRITE, OPEN_EXISTING) != nullptr;
  info.keepsItsPlace = file.nNumberOfLinks > 1;
  return info;
}

NewFile CreateBeside(const OutputPath& target, const OutputInfo&) {
  const std::size_t start = NameStart(target);
  const std::wstring stem =
      target.substr(0, start) + L"." + target.substr(start, kMaxNameUnits) + L".";
  std::random_device random;
  NewFile created;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::wstring name = stem + RandomSuffix(random);
    // Readable too, for the read-back through a copy of this handle.
    const HANDLE raw = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      created.denied = error == ERROR_ACCESS_DENIED;
      return created;
    }
    created.stream = Adopt(Handle(raw), _O_RDWR | _O_BINARY, "wb");
    if (!created.stream) {
      ::DeleteFileW(name.c_str());
      return created;
    }
    created.name = std::move(name);
    return created;
  }
  return created;
}

File OpenInPlace(const OutputPath& target) {
  Handle handle = OpenDiskFile(target, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (!handle) handle = OpenDiskFile(target, GENERIC_WRITE, OPEN_EXISTING);
  if (!handle || !::SetEndOfFile(handle.get())) return nullptr;
  return Adopt(std::move(handle), _O_WRONLY | _O_BINARY, "wb");
}

File ReadBack(std::FILE* written) {
  const HANDLE self = ::GetCurrentProcess();
  HANDLE copy = nullptr;
  const auto original = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(written)));
  if (original == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(self, original, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return Adopt(Handle(copy), _O_RDONLY | _O_BINARY, "rb");
}

bool Publish(const OutputPath& temp, const OutputPath& target) {
  return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(const OutputPath& path) noexcept { ::DeleteFileW(path.c_str()); }

}  // namespace platform::native
