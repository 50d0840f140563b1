// The system's part of outputs replaced whole on Windows: a new file beside
// the output, renamed over it with MoveFileExW when complete. The rules and
// the flow are ReplacedOutput.cpp's.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/FileWin32.h"
#include "platform/FreshName.h"
#include "platform/ReplacedOutput.h"
#include "platform/ReplacedOutputNative.h"
#include "platform/Utf.h"

namespace platform::native {
namespace {

// Where the folder part of a path ends (after its last separator); 0 for a
// bare name.
std::size_t NameStart(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

}  // namespace

// Links are not followed here: the new file takes the output's name with
// MoveFileExW, which replaces a symbolic link or junction standing at the
// path itself and never writes through it. Windows has no folder where any
// user may plant a link at another's output name, as a sticky folder on
// POSIX is: making a symbolic link takes a privilege (or developer mode),
// and a junction, which any user may make, leads to a folder, which is
// refused as an output.
std::optional<OutputPath> OutputTarget(const char16_t* path, OutputRefusal& refusal) {
  refusal = OutputRefusal::BadPath;
  if (path == nullptr) return std::nullopt;
  std::wstring target = WidePath(path);
  if (target.empty()) return std::nullopt;
  refusal = OutputRefusal::None;
  return target;
}

OutputInfo Inspect(const OutputPath& target) {
  OutputInfo info;
  // Opened without access, so that folders and devices open too and are
  // told by their handle (NUL, CON, a pipe, a folder).
  const HANDLE raw =
      ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      // Something there that does not open as a file does: a device
      // (CON without a console) or a name no file can have.
      info.exists = true;
      return info;
    }
    const std::wstring folder = NameStart(target) == 0 ? L"." : target.substr(0, NameStart(target));
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    info.folderUsable =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!info.folderUsable) info.reason = "no such folder";
    return info;
  }
  const Handle probe(raw);
  info.exists = true;
  BY_HANDLE_FILE_INFORMATION file{};
  const bool disk =
      ::GetFileType(raw) == FILE_TYPE_DISK && ::GetFileInformationByHandle(raw, &file);
  info.folder = disk && (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.regular = disk && !info.folder;
  if (!info.regular) return info;
  const HANDLE writer = ::CreateFileW(target.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  info.writable = writer != INVALID_HANDLE_VALUE;
  if (info.writable) {
    ::CloseHandle(writer);
  } else {
    info.reason = SystemMessage(::GetLastError());
  }
  info.keepsItsPlace = file.nNumberOfLinks > 1;
  return info;
}

NewFile CreateBeside(const OutputPath& target, const OutputInfo&) {
  const std::size_t start = NameStart(target);
  const std::wstring stem = target.substr(0, start) + TempStem(target.substr(start));
  NewFile created;
  if (start == target.size()) return created;  // a path ending in a separator names no new file
  TryFreshNames([&](const std::string& letters) {
    std::wstring name = stem + std::wstring(letters.begin(), letters.end());
    // Readable too, for the read-back through a copy of this handle; shared
    // as any output is, so that a read-back still open keeps no later writer
    // out.
    const HANDLE raw = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS) return NameTry::Taken;
      created.denied = error == ERROR_ACCESS_DENIED;
      return NameTry::Failed;
    }
    created.stream = Adopt(Handle(raw), _O_RDWR | _O_BINARY, "wb");
    if (!created.stream) {
      ::DeleteFileW(name.c_str());
      return NameTry::Failed;
    }
    created.name = std::move(name);
    return NameTry::Made;
  });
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

// CreateBeside always names its file: nothing is left to name.
bool LinkUnnamed(std::FILE*, const OutputPath&) { return false; }
bool NameAside(std::FILE*, const OutputPath&, OutputPath&) { return false; }

bool Occupied(const OutputPath& target) {
  return ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SyncData(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
}

// The change of name reaches the disk before the call returns (write-through),
// a new name as well as a replaced one.
bool Publish(const OutputPath& temp, const OutputPath& target) {
  return ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Only the file is flushed: every name an output takes was written through
// (Publish), and in place its name does not change.
std::string SyncNamed(const OutputPath& target) {
  const Handle handle = OpenDiskFile(target, GENERIC_WRITE, OPEN_EXISTING);
  if (!handle || !::FlushFileBuffers(handle.get())) return SystemMessage(::GetLastError());
  return {};
}

void Remove(const OutputPath& path) noexcept { ::DeleteFileW(path.c_str()); }

void Claim::Release() noexcept { fd_ = -1; }  // nothing is held on Windows

}  // namespace platform::native
