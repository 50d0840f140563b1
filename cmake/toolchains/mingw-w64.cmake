# Shared part of the Windows toolchains: Debian's mingw-w64 for
# RW_WINDOWS_TRIPLET, POSIX thread model (std::mutex and std::thread over
# winpthreads). Tests run under Wine.
#
# Set by the including file: RW_WINDOWS_TRIPLET, RW_WINDOWS_PROCESSOR.
#
# The C++ runtime, libgcc and winpthreads are linked statically, so that the
# DLLs and programs need only the DLLs that every Windows system has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${RW_WINDOWS_PROCESSOR})

set(CMAKE_C_COMPILER ${RW_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RW_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RW_WINDOWS_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RW_WINDOWS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

foreach(_kind EXE SHARED MODULE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# Tests and test discovery run the programs under Wine, in the prefix that
# WINEPREFIX names (scripts/run-windows makes a private one per architecture).
find_program(RW_WINE_PROGRAM NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RW_WINE_PROGRAM})
