# Run as a script (cmake -DLIST=... -DSOURCE=... -DFONTS=... -P) when the
# browser build is made: from the list of bundled faces (gfx/BundledFaces.txt)
# it writes SOURCE, the finder's table of each face's file, index, styling
# and code points (fontconfig's character set of the face, as the Linux
# build's finder sees it), and fills the folder FONTS with the face files and
# each one's licence (its Debian package's copyright file, PACKAGE.copyright).
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${LIST} lines REGEX "^[^#]")
set(faces "")
set(tables "")
file(MAKE_DIRECTORY ${FONTS})
set(k 0)
foreach(line IN LISTS lines)
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(GET fields 0 file)
  list(GET fields 1 index)
  set(embolden false)
  if("embolden" IN_LIST fields)
    set(embolden true)
  endif()
  set(path /usr/share/fonts/truetype/${file})
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND fc-query -i ${index} -f "%{charset}" ${path} OUTPUT_VARIABLE charset
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR charset STREQUAL "")
    message(FATAL_ERROR "cannot read the character set of ${path} (face ${index}): is its font package installed?")
  endif()
  execute_process(COMMAND dpkg -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "no Debian package holds ${path}")
  endif()
  string(REGEX REPLACE ":.*" "" package "${owner}")
  file(COPY ${path} DESTINATION ${FONTS})
  file(COPY_FILE /usr/share/doc/${package}/copyright ${FONTS}/${package}.copyright)
  # fc-query writes ranges as "20-7e a0 ...": each a pair of code points.
  string(REGEX MATCHALL "[0-9a-f]+(-[0-9a-f]+)?" ranges "${charset}")
  set(pairs "")
  foreach(range IN LISTS ranges)
    if(range MATCHES "^([0-9a-f]+)-([0-9a-f]+)$")
      string(APPEND pairs "{0x${CMAKE_MATCH_1},0x${CMAKE_MATCH_2}},")
    else()
      string(APPEND pairs "{0x${range},0x${range}},")
    endif()
  endforeach()
  string(APPEND tables "constexpr CodePointRange kRanges${k}[] = {${pairs}};\n")
  string(APPEND faces "    {\"${name}\", ${index}, ${embolden}, \"${package}\", kRanges${k}},\n")
  math(EXPR k "${k} + 1")
endforeach()
set(text "// Made by cmake/BundledFaces.cmake from gfx/BundledFaces.txt: do not edit.
#include \"gfx/BundledFaces.h\"

namespace gfx {
namespace {
${tables}}  // namespace

std::span<const BundledFace> BundledFaces() {
  static constexpr BundledFace faces[] = {
${faces}  };
  return faces;
}

}  // namespace gfx
")
file(WRITE ${SOURCE}.new "${text}")
file(COPY_FILE ${SOURCE}.new ${SOURCE} ONLY_IF_DIFFERENT)
file(REMOVE ${SOURCE}.new)
