// What the inkplate host checks before drawing, since the export cannot
// report it (it draws what it can): whether the face that Text2BMP draws in
// can be found, and whether the text is something it can draw.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace textrender {

// True when bold Courier New, or a font that stands in for it with the same
// metrics, is installed.
bool DrawingFaceInstalled();
// What to say when it is not: that it is missing, and how this system
// installs it.
std::string MissingDrawingFace();

struct TextFindings {
  // NUL bytes, or mostly control bytes, in the first block of the text.
  bool looksBinary = false;
  // Characters (each counted once) that no installed font draws, and the
  // first few of them in the order they come.
  std::size_t undrawable = 0;
  std::vector<char32_t> firstUndrawable;
  static constexpr std::size_t kFirstFew = 5;
  // The files of the faces behind the drawing face that draw characters of
  // the text (none on Windows, whose system links faces itself).
  std::set<std::string> fallbackFiles;
};

// The text file read as Text2BMP reads it (the lines it draws, marks and
// encodings alike), looked through for what it cannot draw. The drawing
// entry (TextPage.h) reports the same, by script, as it draws; this is the
// Python package's until it draws through the entry.
TextFindings CheckText(const char16_t* textPath);

}  // namespace textrender
