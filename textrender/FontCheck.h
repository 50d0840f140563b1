// What the inkplate host checks before drawing: whether the face that the
// pages are drawn in can be found. (What a text holds that a page cannot
// show, the drawing entry reports: TextPage.h.)
#pragma once

#include <string>

namespace textrender {

// True when bold Courier New, or a font that stands in for it with the same
// metrics, is installed.
bool DrawingFaceInstalled();
// What to say when it is not: that it is missing, and how this system
// installs it.
std::string MissingDrawingFace();

}  // namespace textrender
