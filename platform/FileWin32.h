// What the Windows files of the layer share (FileWin32.cpp defines it):
// wide paths checked once, handles owned, files on disk told apart from
// devices and pipes by their handle.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/File.h"

namespace platform::native {

struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Empty for a path with an unpaired surrogate, which the system would take
// but no other platform can name: such a path opens nothing anywhere.
std::wstring WidePath(const char16_t* path);

// The system's words for an error code (GetLastError), in UTF-8, without
// the final full stop.
std::string SystemMessage(DWORD error);

// A handle of a file on disk (no device, pipe, console or folder), or null,
// with why not in why when given: the system's words, or "not a regular
// file". Opening a device or pipe by name never waits: the type is learnt
// from the handle, and nothing is read from it.
Handle OpenDiskFile(const std::wstring& path, DWORD access, DWORD disposition,
                    std::string* why = nullptr);

// A C runtime stream over the handle, which it then owns; flags are
// _open_osfhandle's.
File Adopt(Handle handle, int flags, const char* mode);

// A new file for reading and writing in the user's folder for temporary
// files, named prefix, six fresh letters and ".tmp" (in `made`, when
// given), that the system deletes when its handle closes, however the
// process ends. Others may open it as share (FILE_SHARE_READ, say) allows,
// always with FILE_SHARE_DELETE. Null when none can be made.
File CreateTemporaryFile(const std::wstring& prefix, DWORD share, std::wstring* made);

}  // namespace platform::native
