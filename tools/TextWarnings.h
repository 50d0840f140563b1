// What a page will not show as its text is written, in the words of the
// inkplate host's warnings: the host's and the Python package's.
#pragma once

#include <string>
#include <vector>

#include "textrender/FontCheck.h"

namespace cli {

// Appends a warning for each finding of the text that name names ("notes.txt",
// "standard input"); the page is drawn all the same.
void WarnAboutText(const std::string& name, const textrender::TextFindings& findings,
                   std::vector<std::string>& warnings);

}  // namespace cli
