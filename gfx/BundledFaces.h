// The faces bundled with the browser build, in the finder's order (the face
// that stands for Courier New first), each with the code points it holds.
// The table is made when the build is (cmake/BundledFaces.cmake, from
// gfx/BundledFaces.txt), so the finder knows what every face holds before
// any face file has arrived, and its answers never change.
#pragma once

#include <span>
#include <string_view>

namespace gfx {

struct CodePointRange {
  char32_t first, last;
};

struct BundledFace {
  std::string_view file;                   // its name in the face folder
  int index;                               // the face's index in the file
  bool embolden;                           // a regular face standing behind a bold request
  std::string_view package;                // the Debian package it comes from
  std::span<const CodePointRange> ranges;  // ascending, apart
};

std::span<const BundledFace> BundledFaces();

}  // namespace gfx
