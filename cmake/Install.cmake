# What `cmake --install` puts under the prefix, by component:
#   libreelwright, libinkplate  the shared libraries (versioned, SONAME major 1)
#   dev                         headers, linker names, CMake package, pkg-config
#                               files, section 3 manual pages
#   tools                       the two hosts and their section 1 manual pages
# The Debian packages of cmake/Packaging.cmake are made one per component.
include(CMakePackageConfigHelpers)

set(RW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(RW_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

foreach(lib Reelwright Inkplate)
  string(TOLOWER ${lib} name)
  set_target_properties(${lib} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/${name}.h
    EXPORT_NAME ${lib})
  install(TARGETS ${lib} EXPORT ${lib}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${name} NAMELINK_COMPONENT dev
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib${name}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
  install(EXPORT ${lib}Targets NAMESPACE ${lib}:: DESTINATION ${RW_CMAKE_DIR}/${lib} COMPONENT dev)

  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in
    ${PROJECT_BINARY_DIR}/${lib}Config.cmake INSTALL_DESTINATION ${RW_CMAKE_DIR}/${lib})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${lib}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/${lib}Config.cmake ${PROJECT_BINARY_DIR}/${lib}ConfigVersion.cmake
    DESTINATION ${RW_CMAKE_DIR}/${lib} COMPONENT dev)

  # The pkg-config file names the prefix it is installed under (as given to
  # cmake --install --prefix, without DESTDIR), so it is written at install time.
  # The Windows archive unpacks anywhere: its prefix is where the .pc file lies.
  if(WIN32)
    set(rw_pc_prefix "\\\${pcfiledir}/../..")
  else()
    set(rw_pc_prefix "\${CMAKE_INSTALL_PREFIX}")
  endif()
  install(CODE "
    set(RW_PC_PREFIX \"${rw_pc_prefix}\")
    set(RW_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(RW_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(RW_PC_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/${name}.pc.in\"
                   \"${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc\" @ONLY)" COMPONENT dev)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc DESTINATION ${RW_PKGCONFIG_DIR} COMPONENT dev)
endforeach()

install(TARGETS reelwright inkplate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
# The installed hosts find the libraries relative to themselves
# (RUNPATH $ORIGIN/../lib), so that they start from a prefix the loader does
# not search, whatever prefix `cmake --install --prefix` gives, and from a
# prefix moved elsewhere. None where the library folder is one the system
# searches: under /usr, where Debian's packages must carry no run-time path.
#
# In the build tree they find them in the libraries' build folders, and
# nowhere else: CMake's own rewrite at install pads the build run path with a
# trailing ':', an empty entry that the loader takes for the current folder
# (a libc.so.6 there would be loaded). So the hosts are linked with a run
# path of their own, whole folders only, repeated as needed to leave room
# for the installed one, and the install rewrites it (file(RPATH_CHANGE),
# which any `cmake --install` runs).
file(RELATIVE_PATH rw_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(NOT WIN32)
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND
     NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    set(rw_installed_runpath "$ORIGIN/${rw_bin_to_lib}")
  else()
    set(rw_installed_runpath "")
  endif()
  foreach(host_and_library reelwright:Reelwright inkplate:Inkplate)
    string(REPLACE ":" ";" pair ${host_and_library})
    list(GET pair 0 host)
    list(GET pair 1 library)
    get_target_property(folder ${library} BINARY_DIR)
    set(runpath "${folder}")
    string(LENGTH "${runpath}" have)
    string(LENGTH "${rw_installed_runpath}" need)
    while(have LESS need)
      string(APPEND runpath ":${folder}")
      string(LENGTH "${runpath}" have)
    endwhile()
    set_target_properties(${host} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${runpath}")
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${host}")
    if(rw_installed_runpath)
      string(REPLACE "$" "\\$" new_runpath "${rw_installed_runpath}")  # $ORIGIN, as it stands
      install(CODE "file(RPATH_CHANGE FILE \"${installed}\" OLD_RPATH \"${runpath}\"
                         NEW_RPATH \"${new_runpath}\")" COMPONENT tools)
    else()
      install(CODE "file(RPATH_REMOVE FILE \"${installed}\")" COMPONENT tools)
    endif()
  endforeach()
endif()

# The licence, beside the installed files (the Debian packages carry it as
# their copyright file instead, where Debian's policy puts it).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/reelwright-inkplate
        COMPONENT license)

# Manual pages: one source each under man/, the version filled in, installed
# compressed as Debian has them.
# Not in the Windows archive, which has the README instead.
if(NOT WIN32)
foreach(page reelwright.1 inkplate.1 JPEGtoSWF.3 Text2BMP.3)
  string(REGEX MATCH "[0-9]$" section ${page})
  configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${PROJECT_BINARY_DIR}/man/${page}
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/man/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  if(section STREQUAL 1)
    set(component tools)
  else()
    set(component dev)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${component})
endforeach()
endif()
