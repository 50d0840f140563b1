# Debian packages with CPack, one per install component (cmake/Install.cmake):
#   libreelwright1              libReelwright.so.1
#   libinkplate1                libInkplate.so.1, with fonts-liberation
#   libreelwright-inkplate-dev  headers, linker names, CMake and pkg-config files, man3
#   reelwright-inkplate-tools   the reelwright and inkplate hosts, man1
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for the multiarch library folder,
# then run `cpack -G DEB` in the build folder.
# Windows builds make a ZIP archive instead.
if(WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/WindowsRelease.cmake)
  return()
endif()

set(RW_DEB_REELWRIGHT libreelwright${PROJECT_VERSION_MAJOR})
set(RW_DEB_INKPLATE libinkplate${PROJECT_VERSION_MAJOR})
set(RW_DEB_DEV libreelwright-inkplate-dev)
set(RW_DEB_TOOLS reelwright-inkplate-tools)
set(RW_DEB_RELEASE 1)
# The changelog's latest entry is the version the packages get.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog RW_DEB_LATEST LIMIT_COUNT 1)
if(NOT RW_DEB_LATEST MATCHES "^reelwright-inkplate \\(${PROJECT_VERSION}-${RW_DEB_RELEASE}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${RW_DEB_LATEST}': add an entry for "
                      "${PROJECT_VERSION}-${RW_DEB_RELEASE}")
endif()

# Every package carries its copyright file (the MIT licence, as Debian's
# copyright format spells it) and changelog. They belong to the
# packages alone, so a plain `cmake --install` leaves them out.
set(RW_DEB_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9nc
                INPUT_FILE ${PROJECT_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${RW_DEB_CHANGELOG})
foreach(pair libreelwright:${RW_DEB_REELWRIGHT} libinkplate:${RW_DEB_INKPLATE}
             dev:${RW_DEB_DEV} tools:${RW_DEB_TOOLS})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${RW_DEB_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_NAME reelwright-inkplate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No mail address has been set up for the project yet: .invalid until one is.
set(RW_DEB_MAINTAINER "Reelwright and Inkplate developers <maintainers@reelwright.invalid>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${RW_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libreelwright libinkplate dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${RW_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on the system's libraries come from dpkg-shlibdeps; the
# libraries get shlibs files and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/slideshow ${PROJECT_BINARY_DIR}/textrender)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The libraries' packages refresh the linker cache through the ldconfig
# trigger; their own scripts (which CPack would otherwise make call ldconfig)
# have nothing to do.
set(RW_DEB_LIBRARY_CONTROL ${PROJECT_SOURCE_DIR}/packaging/library/postinst
    ${PROJECT_SOURCE_DIR}/packaging/library/postrm ${PROJECT_SOURCE_DIR}/packaging/library/triggers)
set(CPACK_DEBIAN_LIBREELWRIGHT_PACKAGE_CONTROL_EXTRA ${RW_DEB_LIBRARY_CONTROL})
set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_CONTROL_EXTRA ${RW_DEB_LIBRARY_CONTROL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LIBREELWRIGHT_PACKAGE_NAME ${RW_DEB_REELWRIGHT})
set(CPACK_DEBIAN_LIBREELWRIGHT_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBREELWRIGHT_DESCRIPTION
    "library that turns JPEG files into an SWF slideshow
Reelwright exports one C function, JPEGtoSWF, that writes a list of JPEG
files as one uncompressed SWF (version 3) slideshow. The JPEG bytes are
embedded unchanged.")

set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_NAME ${RW_DEB_INKPLATE})
set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_SECTION libs)
# The bold Courier New stand-in that every bitmap is drawn in.
set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_DEPENDS fonts-liberation)
# Faces that draw what Liberation Mono lacks: symbols, more scripts, CJK,
# Devanagari, Thai, Tamil, Bengali, Khmer, and most others (fonts-noto-core),
# as the warning about undrawn scripts names them (textrender/ScriptFonts.cpp).
set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_DEBIAN_LIBINKPLATE_PACKAGE_SUGGESTS
    "fonts-wqy-microhei | fonts-noto-cjk, fonts-lohit-deva, fonts-thai-tlwg, fonts-lohit-taml, fonts-lohit-beng-bengali, fonts-khmeros, fonts-noto-core")
set(CPACK_COMPONENT_LIBINKPLATE_DESCRIPTION
    "library that draws a text file into a BMP image
Inkplate exports one C function, Text2BMP, that draws up to 60 lines of a
text file in bold Courier New (Liberation Mono) onto a white 24-bit bitmap
and writes it as a BMP file.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${RW_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS libreelwright libinkplate)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "development files for the Reelwright and Inkplate libraries
The headers reelwright.h and inkplate.h, the CMake packages Reelwright and
Inkplate (imported targets Reelwright::Reelwright and Inkplate::Inkplate),
the pkg-config files reelwright.pc and inkplate.pc, and the manual pages of
JPEGtoSWF and Text2BMP.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${RW_DEB_TOOLS})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_TOOLS_DEPENDS libreelwright libinkplate)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "command-line tools for JPEG slideshows and text bitmaps
reelwright writes JPEG files as one SWF slideshow, refusing images that
are not baseline or progressive JPEGs; inkplate draws a text file into a
24-bit BMP image.")

include(CPack)
