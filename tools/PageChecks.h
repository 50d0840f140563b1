// What the inkplate host says of a page before it is drawn, in its words:
// the host's and the Python package's.
#pragma once

#include <string>
#include <vector>

#include "textrender/FontCheck.h"

namespace cli {

// Why a bitmap of the size cannot be made: its pixels would pass the
// library's limit (gfx::DibSection::LayoutFor found no layout).
std::string BitmapTooLarge(int width, int height);

// Appends a warning for each finding of the text that name names ("notes.txt",
// "standard input"); the page is drawn all the same.
void WarnAboutText(const std::string& name, const textrender::TextFindings& findings,
                   std::vector<std::string>& warnings);

}  // namespace cli
