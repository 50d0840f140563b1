# Windows x86-64 with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
set(RW_WINDOWS_TRIPLET x86_64-w64-mingw32)
set(RW_WINDOWS_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
