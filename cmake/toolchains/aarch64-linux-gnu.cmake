# 64-bit ARM, little-endian: Debian's arm64, run under qemu-aarch64.
set(RW_CROSS_TRIPLET aarch64-linux-gnu)
set(RW_CROSS_PROCESSOR aarch64)
set(RW_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
