// What the file layer asks of the system beneath it, beyond the functions of
// File.h that each system implements: FilePosix.cpp, or FileWin32.cpp on
// Windows, provides both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace platform::native {

// Copies length bytes of in, from inOffset, to out at out's position inside
// the kernel, leaving out's position after them: how many bytes were copied
// (fewer when in ends early or a call fails). Nullopt when the system has no
// such copy for these two files; the caller then copies through memory.
std::optional<std::uint64_t> CopyInKernel(std::FILE* in, std::uint64_t inOffset, std::FILE* out,
                                          std::uint64_t length);

// One read of at most size bytes from the file beneath the stream (its
// stdio buffer unused): from a pipe, what has arrived so far. 0 at the end
// and on error.
std::size_t ReadSome(std::FILE* file, void* buffer, std::size_t size);

}  // namespace platform::native
