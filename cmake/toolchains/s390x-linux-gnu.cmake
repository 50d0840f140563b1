# 64-bit IBM Z, big-endian: Debian's s390x, run under qemu-s390x.
set(RW_CROSS_TRIPLET s390x-linux-gnu)
set(RW_CROSS_PROCESSOR s390x)
set(RW_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
