# The emulated targets of the cross builds, sourced by scripts/cross-*:
# Debian architecture -> GNU triplet (which names the toolchain file in
# cmake/toolchains/), qemu-user program, byte order.
# shellcheck shell=bash disable=SC2034
declare -A triplet=([armhf]=arm-linux-gnueabihf [arm64]=aarch64-linux-gnu [i386]=i686-linux-gnu
  [s390x]=s390x-linux-gnu)
declare -A qemu=([armhf]=qemu-arm [arm64]=qemu-aarch64 [i386]=qemu-i386 [s390x]=qemu-s390x)
declare -A big_endian=([armhf]=0 [arm64]=0 [i386]=0 [s390x]=1)
# Every target, in the order run-cross takes them.
all_arches=(armhf arm64 i386 s390x)
