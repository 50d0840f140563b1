// The file layer on Windows: files opened by UTF-16 path with the system's
// wide calls, typed by the system's handle type, with 64-bit offsets. Narrow
// paths (JPEG paths from a list) are UTF-8 when valid, else in the ANSI code
// page. Copies go through memory (File.cpp). ReplacedOutputWin32.cpp opens
// outputs through the helpers of FileWin32.h.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FileNative.h"
#include "platform/FileWin32.h"
#include "platform/FreshName.h"
#include "platform/Utf.h"

namespace platform {
namespace {

std::wstring WideMode(const char* mode) {
  return std::wstring(mode, mode + std::char_traits<char>::length(mode));
}

}  // namespace

namespace native {

// The path must not be null, because the view measures it. One unpaired surrogate empties the
// whole result, so callers read an empty string as a path to refuse.
std::wstring WidePath(const char16_t* path) {
  const std::u16string_view text(path);
  for (std::size_t i = 0; i < text.size();) {
    const Decoded decoded = DecodeUtf16(text.substr(i));
    if (!decoded.codePoint) return {};
    i += decoded.length;
  }
  return std::wstring(text.begin(), text.end());
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the text and stores its address through the cast pointer, so LocalFree
  // must follow; on failure the pointer stays null, which LocalFree accepts.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message = length > 0 ? std::u16string(text, text + length) : std::u16string();
  ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(error);
  return *Utf16ToUtf8(message, OnError::Replace);
}

Handle OpenDiskFile(const std::wstring& path, DWORD access, DWORD disposition, std::string* why) {
  std::string unused;
  std::string& reason = why != nullptr ? *why : unused;
  // Stands as the reason for an empty path, which is also what WidePath gives for an ill-formed
  // one; later outcomes replace it.
  reason = "No such file or directory";
  if (path.empty()) return nullptr;
  const HANDLE raw =
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    reason = SystemMessage(::GetLastError());
    return nullptr;
  }
  Handle handle(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  // CreateFileW opens devices and pipes too, so the kind is asked of the open handle, not of the
  // path, which could name another file by then.
  if (::GetFileType(raw) != FILE_TYPE_DISK || !::GetFileInformationByHandle(raw, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "not a regular file";
    return nullptr;
  }
  reason.clear();
  return handle;
}

// Ownership moves from handle to descriptor to stream, and whichever holds it at a failure is
// closed. A null handle gives a null file, so OpenDiskFile's result can be passed on unchecked.
File Adopt(Handle handle, int flags, const char* mode) {
  if (!handle) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags);
  if (fd < 0) return nullptr;
  // The descriptor now closes the handle; keeping it here too would close it twice.
  handle.release();
  File file(::_fdopen(fd, mode));
  if (!file) ::_close(fd);
  return file;
}

}  // namespace native

File OpenFile(const char16_t* path, const char* mode) {
  if (path == nullptr) return nullptr;
  const std::wstring wide = native::WidePath(path);
  if (wide.empty()) return nullptr;
  return File(::_wfopen(wide.c_str(), WideMode(mode).c_str()));
}

File OpenFile(const char* path, const char* mode) {
  if (path == nullptr || *path == 0) return nullptr;
  // Text the ANSI code page refuses comes back empty, and the wide overload turns that into null.
  const std::u16string wide = AnsiToWide(path);
  return OpenFile(wide.c_str(), mode);
}

std::string NarrowPathName(std::string_view path) {
  return *Utf16ToUtf8(AnsiToWide(path), OnError::Replace);
}

File OpenInput(const char16_t* path) {
  // WidePath cannot take null, hence this test; an ill-formed path needs none, as OpenDiskFile
  // refuses the empty string.
  if (path == nullptr) return nullptr;
  // Binary: line ends and the end-of-text byte are the text reader's work.
  return native::Adopt(native::OpenDiskFile(native::WidePath(path), GENERIC_READ, OPEN_EXISTING),
                       _O_RDONLY | _O_BINARY, "rb");
}

File OpenRegularFile(const char* path, std::uint64_t& size) {
  size = 0;
  if (path == nullptr || *path == 0) return nullptr;
  const std::u16string wide = AnsiToWide(path);
  native::Handle handle =
      native::OpenDiskFile(native::WidePath(wide.c_str()), GENERIC_READ, OPEN_EXISTING);
  LARGE_INTEGER length{};
  // The size is read before Adopt takes the handle, and handed out only once the stream exists, so
  // a failure leaves it 0.
  if (!handle || !::GetFileSizeEx(handle.get(), &length) || length.QuadPart < 0) return nullptr;
  File file = native::Adopt(std::move(handle), _O_RDONLY | _O_BINARY, "rb");
  if (file) size = static_cast<std::uint64_t>(length.QuadPart);
  return file;
}

namespace {

// A new file in folder (ending in a separator), named prefix and six fresh
// letters, deleted by the system when the handle closes; null with why not
// in why when given.
File CreateTemporaryIn(const std::wstring& folder, const std::wstring& prefix, DWORD share,
                       std::wstring* made, std::string* why) {
  File file;
  TryFreshNames([&](const std::string& letters) {
    std::wstring name = folder + prefix + std::wstring(letters.begin(), letters.end()) + L".tmp";
    // CREATE_NEW fails on an existing name instead of opening that file. With share 0, others
    // cannot open the file to read or write it while this handle lives.
    const HANDLE raw = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     share | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
      // Saved first, because SystemMessage makes system calls that may change the last error.
      const DWORD error = ::GetLastError();
      if (why != nullptr) *why = native::SystemMessage(error);
      return error == ERROR_FILE_EXISTS ? NameTry::Taken : NameTry::Failed;
    }
    file = native::Adopt(native::Handle(raw), _O_RDWR | _O_BINARY, "w+b");
    if (file && made != nullptr) *made = std::move(name);
    return file ? NameTry::Made : NameTry::Failed;
  });
  if (!file && why != nullptr && why->empty()) *why = "cannot make a temporary file";
  return file;
}

}  // namespace

File native::CreateTemporaryFile(const std::wstring& prefix, DWORD share, std::wstring* made) {
  // In the user's folder for temporary files (the C runtime's tmpfile uses
  // the drive's root, which needs administrative rights).
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  if (length == 0 || length > folder.size()) return nullptr;
  folder.resize(length);
  return CreateTemporaryIn(folder, prefix, share, made, nullptr);
}

File OpenTemporaryFile() { return native::CreateTemporaryFile(L"rw", 0, nullptr); }

File OpenTemporaryFileIn(const char16_t* folder, std::string& why) {
  std::wstring wide = folder != nullptr ? native::WidePath(folder) : std::wstring();
  if (wide.empty()) {
    why = native::SystemMessage(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  // Without the separator, folder C:\out would give C:\outrw plus the letters, a file beside the
  // folder instead of in it.
  if (wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
  // CreateTemporaryIn adds its fallback text only to an empty string, so words left by the caller
  // must go.
  why.clear();
  return CreateTemporaryIn(wide, L"rw", 0, nullptr, &why);
}

bool Seek(std::FILE* file, std::uint64_t offset) {
  // A larger offset would turn negative in the cast.
  return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
         ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

std::int64_t Tell(std::FILE* file) { return ::_ftelli64(file); }

bool TruncateAt(std::FILE* file, std::uint64_t size) {
  // Buffered bytes go out first; written after the cut, they could lengthen the file again.
  if (std::fflush(file) != 0 || size > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (::_chsize_s(::_fileno(file), static_cast<__int64>(size)) != 0) return false;
  // The cut leaves the position alone: with 250 bytes cut to 100, a write still at 250 would leave
  // a gap.
  return Seek(file, size);
}

std::size_t native::ReadSome(std::FILE* file, void* buffer, std::size_t size) {
  // _read returns an int, so one call is capped at 1 << 30 bytes; its -1 on error becomes 0, like
  // the end.
  const int got =
      ::_read(::_fileno(file), buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// No copy inside the system here: File.cpp copies through memory.
std::optional<std::uint64_t> native::CopyInKernel(std::FILE*, std::uint64_t, std::FILE*,
                                                  std::uint64_t) {
  // Nullopt, not 0: CopyInto would return 0 as the final count and copy nothing.
  return std::nullopt;
}

}  // namespace platform
