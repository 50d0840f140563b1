# 32-bit ARM, hard float, little-endian: Debian's armhf, run under qemu-arm.
set(RW_CROSS_TRIPLET arm-linux-gnueabihf)
set(RW_CROSS_PROCESSOR arm)
set(RW_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
# GCC's note that the ARM calling convention for some types changed in GCC 7.1
# concerns mixing objects of old and new compilers, which this build never does.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
