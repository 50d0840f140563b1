# Windows 32-bit x86 with Debian's mingw-w64 (g++-mingw-w64-i686-posix).
set(RW_WINDOWS_TRIPLET i686-w64-mingw32)
set(RW_WINDOWS_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Floating point in SSE2 registers, as on x86-64: x87 registers hold
# intermediate results in extended precision, so float and double steps
# would round otherwise than on every other target. Needs a processor with
# SSE2 (Pentium 4, 2000, and later).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
