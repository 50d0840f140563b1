// Whether the face that Text2BMP draws in can be found. The export cannot
// report a missing font (it draws an all-white bitmap), so its host asks first.
#pragma once

namespace textrender {

// True when bold Courier New, or a font that stands in for it with the same
// metrics, is installed.
bool DrawingFaceInstalled();

}  // namespace textrender
