// The file layer on Windows: files opened by UTF-16 path with the system's
// wide calls, typed by the system's handle type, with 64-bit offsets. Narrow
// paths (JPEG paths from a list) are UTF-8 when valid, else in the ANSI code
// page. Copies go through memory (File.cpp). An output is replaced by a new
// file beside it, renamed over it with MoveFileExW when complete.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FileNative.h"
#include "platform/ReplacedOutput.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// Empty for a path with an unpaired surrogate, which the system would take
// but no other platform can name: such a path opens nothing anywhere.
std::wstring WidePath(const char16_t* path) {
  const std::u16string_view text(path);
  for (std::size_t i = 0; i < text.size();) {
    const Decoded decoded = DecodeUtf16(text.substr(i));
    if (!decoded.codePoint) return {};
    i += decoded.length;
  }
  return std::wstring(text.begin(), text.end());
}

std::wstring WideMode(const char* mode) {
  return std::wstring(mode, mode + std::char_traits<char>::length(mode));
}

struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A handle of a file on disk (no device, pipe, console or folder), or null.
// Opening a device or pipe by name never waits: the type is learnt from the
// handle, and nothing is read from it.
Handle OpenDiskFile(const std::wstring& path, DWORD access, DWORD disposition) {
  if (path.empty()) return nullptr;
  const HANDLE raw =
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return nullptr;
  Handle handle(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(raw) != FILE_TYPE_DISK || !::GetFileInformationByHandle(raw, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return nullptr;
  }
  return handle;
}

// A C runtime stream over the handle, which it then owns.
File Adopt(Handle handle, int flags, const char* mode) {
  if (!handle) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags);
  if (fd < 0) return nullptr;
  handle.release();
  File file(::_fdopen(fd, mode));
  if (!file) ::_close(fd);
  return file;
}

}  // namespace

File OpenFile(const char16_t* path, const char* mode) {
  if (path == nullptr) return nullptr;
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return nullptr;
  return File(::_wfopen(wide.c_str(), WideMode(mode).c_str()));
}

File OpenFile(const char* path, const char* mode) {
  if (path == nullptr || *path == 0) return nullptr;
  const std::u16string wide = AnsiToWide(path);
  return OpenFile(wide.c_str(), mode);
}

File OpenInput(const char16_t* path) {
  if (path == nullptr) return nullptr;
  // Binary: line ends and the end-of-text byte are the text reader's work.
  return Adopt(OpenDiskFile(WidePath(path), GENERIC_READ, OPEN_EXISTING), _O_RDONLY | _O_BINARY,
               "rb");
}

File OpenRegularFile(const char* path, std::uint64_t& size) {
  size = 0;
  if (path == nullptr || *path == 0) return nullptr;
  const std::u16string wide = AnsiToWide(path);
  Handle handle = OpenDiskFile(WidePath(wide.c_str()), GENERIC_READ, OPEN_EXISTING);
  LARGE_INTEGER length{};
  if (!handle || !::GetFileSizeEx(handle.get(), &length) || length.QuadPart < 0) return nullptr;
  File file = Adopt(std::move(handle), _O_RDONLY | _O_BINARY, "rb");
  if (file) size = static_cast<std::uint64_t>(length.QuadPart);
  return file;
}

bool Seek(std::FILE* file, std::uint64_t offset) {
  return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
         ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

std::int64_t Tell(std::FILE* file) { return ::_ftelli64(file); }

bool TruncateAt(std::FILE* file, std::uint64_t size) {
  if (std::fflush(file) != 0 || size > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (::_chsize_s(::_fileno(file), static_cast<__int64>(size)) != 0) return false;
  return Seek(file, size);
}

std::size_t native::ReadSome(std::FILE* file, void* buffer, std::size_t size) {
  const int got =
      ::_read(::_fileno(file), buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// No copy inside the system here: File.cpp copies through memory.
std::optional<std::uint64_t> native::CopyInKernel(std::FILE*, std::uint64_t, std::FILE*,
                                                  std::uint64_t) {
  return std::nullopt;
}

struct ReplacedOutput::State {
  File stream;
  std::wstring temp;
  std::wstring target;
};

ReplacedOutput::ReplacedOutput() noexcept = default;
ReplacedOutput::ReplacedOutput(ReplacedOutput&& other) noexcept = default;
ReplacedOutput::~ReplacedOutput() { Abandon(); }

ReplacedOutput& ReplacedOutput::operator=(ReplacedOutput&& other) noexcept {
  if (this != &other) {
    Abandon();
    state_ = std::move(other.state_);
  }
  return *this;
}

std::FILE* ReplacedOutput::Stream() const noexcept {
  return state_ ? state_->stream.get() : nullptr;
}
// The rename replaces every file here: hard links and folders where no new
// file may be made are not told apart.
bool ReplacedOutput::InPlace() const noexcept { return false; }

ReplacedOutput::ReplacedOutput(const char16_t* path) {
  if (path == nullptr) return;
  const std::wstring target = WidePath(path);
  if (target.empty()) return;
  // Something at the path must be a file on disk that this user may write
  // (not NUL, CON, a pipe or a folder); it keeps its place until the rename.
  const HANDLE probe =
      ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    if (!OpenDiskFile(target, GENERIC_WRITE, OPEN_EXISTING)) return;
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return;  // a device that does not open so, or a path that cannot be
  }
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::wstring name =
      target.substr(slash == std::wstring::npos ? 0 : slash + 1).substr(0, 200);
  if (name.empty()) return;

  // A new file beside the output, under a name no other writer takes.
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  auto state = std::make_unique<State>();
  for (int attempt = 0; attempt < 100 && !state->stream; ++attempt) {
    std::wstring temp = folder + L"." + name + L".";
    for (int i = 0; i < 6; ++i)
      temp += kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
    const HANDLE raw =
        ::CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      return;
    }
    state->stream = Adopt(Handle(raw), _O_WRONLY | _O_BINARY, "wb");
    if (!state->stream) {
      ::DeleteFileW(temp.c_str());
      return;
    }
    state->temp = std::move(temp);
  }
  if (!state->stream) return;
  state->target = target;
  state_ = std::move(state);
}

bool ReplacedOutput::Commit(File* readBack) {
  if (readBack != nullptr) readBack->reset();
  if (!state_) return false;
  std::FILE* stream = state_->stream.get();
  bool ok = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  ok = std::fclose(state_->stream.release()) == 0 && ok;
  ok = ok &&
       ::MoveFileExW(state_->temp.c_str(), state_->target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) {
    Abandon();
    return false;
  }
  if (readBack != nullptr) *readBack = File(::_wfopen(state_->target.c_str(), L"rb"));
  state_.reset();
  return true;
}

void ReplacedOutput::Abandon() noexcept {
  if (!state_) return;
  state_->stream.reset();
  ::DeleteFileW(state_->temp.c_str());
  state_.reset();
}

}  // namespace platform
