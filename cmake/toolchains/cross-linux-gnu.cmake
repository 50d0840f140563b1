# Shared part of the cross toolchains: Debian's cross compiler for
# RW_CROSS_TRIPLET, tests run under qemu-user, target libraries from
# multiarch or from a private folder of unpacked target packages.
#
# Set by the including file: RW_CROSS_TRIPLET, RW_CROSS_PROCESSOR, RW_CROSS_QEMU,
# and RW_CROSS_MULTIARCH where Debian's multiarch folder is not named by the
# compiler's triplet (i386-linux-gnu for i686-linux-gnu).
#
# RW_CROSS_TARGET_LIBS (cache, optional): a folder holding target packages
# unpacked with dpkg-deb -x (usr/include, usr/lib/<triplet>), for targets
# whose -dev packages cannot be co-installed with the host's. Empty: the
# target libraries are installed through multiarch (/usr/lib/<triplet>).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${RW_CROSS_PROCESSOR})
if(NOT RW_CROSS_MULTIARCH)
  set(RW_CROSS_MULTIARCH ${RW_CROSS_TRIPLET})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${RW_CROSS_MULTIARCH})

set(CMAKE_C_COMPILER ${RW_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RW_CROSS_TRIPLET}-g++)

# The C library, loader and libstdc++ of Debian's cross packages.
set(RW_CROSS_SYSROOT /usr/${RW_CROSS_TRIPLET})

set(RW_CROSS_TARGET_LIBS "" CACHE PATH
    "Folder of unpacked target packages (empty: multiarch libraries)")
set(RW_CROSS_LOCPATH "" CACHE PATH
    "Folder of locales compiled in the target's byte order (empty: the host's locale archive)")
# try_compile projects read this file again and need the same values.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RW_CROSS_TARGET_LIBS RW_CROSS_LOCPATH)

# Host programs (pkg-config, qemu) from the host; libraries, headers and
# package configurations of the target only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(RW_CROSS_TARGET_LIBS)
  set(CMAKE_FIND_ROOT_PATH ${RW_CROSS_TARGET_LIBS})
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  set(_rw_target_libdir ${RW_CROSS_TARGET_LIBS}/usr/lib/${RW_CROSS_MULTIARCH})
  # The linker resolves the target libraries' own dependencies (libpng,
  # brotli, expat...) from the same folder.
  foreach(_kind EXE SHARED MODULE)
    set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_rw_target_libdir}")
  endforeach()
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${RW_CROSS_TARGET_LIBS})
  set(ENV{PKG_CONFIG_LIBDIR}
      "${_rw_target_libdir}/pkgconfig:${RW_CROSS_TARGET_LIBS}/usr/share/pkgconfig")
else()
  # Multiarch: the target's libraries sit in /usr/lib/<triplet> beside the
  # host's, and CMake looks there through CMAKE_LIBRARY_ARCHITECTURE.
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${RW_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig")
endif()

# Tests and test discovery run the target's programs under qemu-user. The
# loader comes from the cross sysroot (-L); LD_LIBRARY_PATH makes it take the
# C library and libstdc++ of the same sysroot, so that loader and C library
# always come from one build, and finds the unpacked target libraries. The
# target's fontconfig reads the host's /etc/fonts and fonts, which qemu finds
# outside the sysroot.
find_program(RW_CROSS_QEMU_PROGRAM NAMES ${RW_CROSS_QEMU} ${RW_CROSS_QEMU}-static REQUIRED)
set(_rw_library_path ${RW_CROSS_SYSROOT}/lib)
if(RW_CROSS_TARGET_LIBS)
  string(APPEND _rw_library_path ":${_rw_target_libdir}")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${RW_CROSS_QEMU_PROGRAM} -L ${RW_CROSS_SYSROOT} -E LD_LIBRARY_PATH=${_rw_library_path})
if(RW_CROSS_LOCPATH)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LOCPATH=${RW_CROSS_LOCPATH})
endif()
