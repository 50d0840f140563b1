# The emulated targets of the cross builds, sourced by scripts/cross-*:
# Debian architecture -> GNU triplet (which names the toolchain file in
# cmake/toolchains/), qemu-user program, byte order.
# shellcheck shell=bash disable=SC2034
declare -A triplet=([armhf]=arm-linux-gnueabihf [s390x]=s390x-linux-gnu)
declare -A qemu=([armhf]=qemu-arm [s390x]=qemu-s390x)
declare -A big_endian=([armhf]=0 [s390x]=1)
