# The release archive of a Windows build, made by CPack as a ZIP
# (scripts/make-windows-release):
#   bin/      Reelwright.dll, Inkplate.dll, reelwright.exe, inkplate.exe
#   include/  reelwright.h, inkplate.h
#   lib/      Reelwright.def, Inkplate.def, the import libraries for GNU
#             linkers (.dll.a) and Microsoft's linker (.lib), the CMake and
#             pkg-config files
#   README.md, LICENSE
#   docs/     the pages the README links to (Windows among them), with its pictures
# named reelwright-inkplate-VERSION-win64 or -win32 after the architecture.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(RW_WINDOWS_ARCH win32)
else()
  set(RW_WINDOWS_ARCH win64)
endif()
if(NOT RW_DLLTOOL)
  message(WARNING "llvm-dlltool not found: the release archive will lack the .lib import libraries")
endif()

foreach(lib Reelwright Inkplate)
  set(files $<TARGET_FILE_DIR:${lib}>/${lib}.def)
  if(RW_DLLTOOL)
    list(APPEND files $<TARGET_FILE_DIR:${lib}>/${lib}.lib)
  endif()
  install(FILES ${files} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs COMPONENT dev FILES_MATCHING PATTERN *.md PATTERN *.png)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME reelwright-inkplate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME reelwright-inkplate-${PROJECT_VERSION}-${RW_WINDOWS_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL libreelwright libinkplate dev tools)
include(CPack)
