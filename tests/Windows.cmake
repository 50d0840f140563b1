# The suites of a Windows build, run by CTest through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR). GoogleTest is built from Debian's source
# package (googletest, in /usr/src/googletest) with the same compiler. Suites
# of POSIX-only behaviour (FIFOs, /dev files, rlimits, fork, the FreeType
# layer, the Linux hosts) are not built here; FileWin32Test covers what
# Windows has instead. Each suite runs as one process: Wine starts slowly.
set(RW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${RW_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(test_util STATIC TestUtil.cpp SwfReader.cpp)
target_link_libraries(test_util PUBLIC source_root)
target_link_libraries(test_util PUBLIC swf)

function(rw_windows_suite name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE test_util gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

rw_windows_suite(swf_tests ${rw_swf_test_sources})
# public_headers: the image limit that reelwright.h gives the hosts is the tag's.
target_link_libraries(swf_tests PRIVATE swf public_headers)

rw_windows_suite(platform_tests platform/CodePageTest.cpp platform/FileWin32Test.cpp platform/TempFileTest.cpp
                 platform/TempNameTest.cpp)
target_link_libraries(platform_tests PRIVATE platform_files platform_host platform_utf)

rw_windows_suite(jpeg_tests jpeg/ExifOrientationTest.cpp jpeg/JpegHeaderTest.cpp)
target_link_libraries(jpeg_tests PRIVATE jpeg)

# The slide composer, with its files opened as wide paths.
rw_windows_suite(composer_tests slideshow/ComposerTest.cpp)
target_link_libraries(composer_tests PRIVATE slideshow Reelwright)

rw_windows_suite(reelwright_export_tests slideshow/JPEGtoSWFTest.cpp slideshow/SlideshowTest.cpp)
target_link_libraries(reelwright_export_tests PRIVATE Reelwright)
target_compile_definitions(reelwright_export_tests PRIVATE
  TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

rw_windows_suite(inkplate_export_tests textrender/Text2BMPTest.cpp textrender/Text2BMPTextTest.cpp)
target_link_libraries(inkplate_export_tests PRIVATE Inkplate)
target_compile_definitions(inkplate_export_tests PRIVATE
  TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

# The drawing entry with options: the system's right-to-left reading order.
rw_windows_suite(textrender_tests textrender/TextPageTest.cpp)
target_link_libraries(textrender_tests PRIVATE textrender_page)

# Both exports found by name and called as the headers declare them; on
# 32-bit x86, with the stack pointer checked around each call.
rw_windows_suite(calling_convention_tests include/CallingConventionTest.cpp)
target_link_libraries(calling_convention_tests PRIVATE Reelwright Inkplate)
target_compile_definitions(calling_convention_tests PRIVATE
  TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

# The hosts started with UTF-16 command lines, as Windows programs start them.
rw_windows_suite(hosts_tests tools/HostsWin32Test.cpp)
add_dependencies(hosts_tests reelwright inkplate)
# The hosts' output to a console, called directly.
target_link_libraries(hosts_tests PRIVATE cli_util)
target_compile_definitions(hosts_tests PRIVATE TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

# The programs find the DLLs and the hosts beside them.
foreach(suite composer_tests reelwright_export_tests inkplate_export_tests calling_convention_tests hosts_tests)
  set_target_properties(${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endforeach()
set_target_properties(Reelwright Inkplate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
