// What the hosts ask of the system, on Windows: files by wide path.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string_view>
#include <thread>

#include "platform/CodePage.h"
#include "platform/FileWin32.h"
#include "platform/Host.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// UTF-8 when it is valid, else the ANSI code page: the conversion the
// libraries read the paths in list files with.
std::wstring Wide(const std::string& text) {
  const std::u16string wide = AnsiToWide(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& text) {
  return *Utf16ToUtf8(std::u16string(text.begin(), text.end()), OnError::Replace);
}

}  // namespace

void Print(std::FILE* stream, std::string_view text) {
  // The one decision: a console takes UTF-16 through its own call, which no
  // code page stands in the way of; anything else takes the bytes.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  // What the stream holds yet goes first.
  std::fflush(stream);
  const std::u16string wide = *Utf8ToUtf16(text, OnError::Replace);
  std::size_t done = 0;
  while (done < wide.size()) {
    // In pieces the call takes whole, never parting a surrogate pair.
    std::size_t count = std::min<std::size_t>(wide.size() - done, 8192);
    if (done + count < wide.size() && wide[done + count - 1] >= 0xD800 &&
        wide[done + count - 1] <= 0xDBFF) {
      --count;
    }
    DWORD written = 0;
    if (!::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(wide.data() + done),
                         static_cast<DWORD>(count), &written, nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

unsigned TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(handle, &info)) return 0;
  return static_cast<unsigned>(info.srWindow.Right - info.srWindow.Left + 1);
}

std::string CheckReadableFile(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "not a regular file";
  }
  std::string why;
  native::OpenDiskFile(wide, GENERIC_READ, OPEN_EXISTING, &why);
  return why;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return -1;
  }
  return static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                data.nFileSizeLow);
}

std::string NameKey(const std::string& name) {
  // The invariant upper case, which is how NTFS compares names.
  const std::wstring wide = Wide(name);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::wstring upper(wide.size(), L'\0');
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, upper.data(), size,
                      nullptr, nullptr, 0) != size) {
    return name;
  }
  return Utf8(upper);
}

namespace {

FileInfo InfoOf(HANDLE handle) {
  FileInfo stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return stamp;
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<unsigned long long>(high) << 32) | low;
  };
  stamp.exists = true;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.inode = join(info.nFileIndexHigh, info.nFileIndexLow);
  stamp.size = static_cast<long long>(join(info.nFileSizeHigh, info.nFileSizeLow));
  // 100-nanosecond units.
  stamp.modifiedNs = static_cast<long long>(join(info.ftLastWriteTime.dwHighDateTime,
                                                 info.ftLastWriteTime.dwLowDateTime)) *
                     100;
  stamp.changedNs = static_cast<long long>(join(info.ftCreationTime.dwHighDateTime,
                                                info.ftCreationTime.dwLowDateTime)) *
                    100;
  return stamp;
}

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

}  // namespace

FileInfo InfoOf(const std::string& path) {
  // The file's identity, size and times, as the system gives them by handle.
  const HANDLE raw = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return {};
  const native::Handle handle(raw);
  return InfoOf(raw);
}

FileInfo InfoOf(std::FILE* file) {
  if (file == nullptr) return {};
  const HANDLE handle = HandleOf(file);
  return handle == INVALID_HANDLE_VALUE ? FileInfo{} : InfoOf(handle);
}

bool MayKeepOpen(std::FILE* file) {
  // The C runtime gives stream descriptors lowest first, up to its limit.
  return file != nullptr && ::_fileno(file) < std::min(::_getmaxstdio() / 2, 1024);
}

std::size_t ReadAt(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> out) {
  const HANDLE handle = HandleOf(file);
  std::size_t got = 0;
  while (handle != INVALID_HANDLE_VALUE && got < out.size()) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + got;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
    if (!::ReadFile(handle, out.data() + got, want, &read, &at) || read == 0) break;
    got += read;
  }
  return got;
}

unsigned UsableCores() {
  // The mask covers the process's processor group, at most 64 cores.
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

void BinaryStandardInput() { ::_setmode(::_fileno(stdin), _O_BINARY); }

bool IsPipe(const std::string&) { return false; }  // no input is one here

bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TempFile::TempFile(const std::string& prefix) {
  // Readable by name, by the library, while this handle is open; gone with
  // the handle.
  std::wstring name;
  file_ = native::CreateTemporaryFile(Wide(prefix + "-"), FILE_SHARE_READ, &name);
  if (file_) path_ = Utf8(name);
}

TempFile::~TempFile() = default;

}  // namespace platform
