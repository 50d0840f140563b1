# 32-bit x86: Debian's i386, run under qemu-i386. Built with the code
# generation of the 32-bit Windows DLLs (SSE2 floating point, not the x87's
# extended precision), so that it checks the 32-bit float, pointer and
# alignment behaviour those DLLs share, on a machine that cannot run them.
set(RW_CROSS_TRIPLET i686-linux-gnu)
set(RW_CROSS_PROCESSOR i686)
set(RW_CROSS_QEMU qemu-i386)
set(RW_CROSS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
