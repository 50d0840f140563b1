# 32-bit ARM, hard float, little-endian: Debian's armhf, run under qemu-arm.
set(RW_CROSS_TRIPLET arm-linux-gnueabihf)
set(RW_CROSS_PROCESSOR arm)
set(RW_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
