// The drawing entry with options for the browser page, beside the export in
// the same WebAssembly module and called as the export is: the text file
// and the bitmap in the module's file system, with a paragraph direction,
// and the page's report in the words every front end shares.
#include <emscripten/emscripten.h>

#include <string>

#include "textrender/TextPage.h"

extern "C" {

// direction: 0 each line's own, 1 left to right, 2 right to left. Returns
// what the page does not show, one warning a line, each saying what the
// text named just before it does (PageWarnings); empty when it shows all.
// Whether the bitmap was written, the file tells.
EMSCRIPTEN_KEEPALIVE const char* DrawPage(const char16_t* bmpPath, const char16_t* textPath,
                                          int width, int height, int fontHeight, int direction) {
  textrender::PageOptions options;
  options.width = width;
  options.height = height;
  options.fontHeight = fontHeight;
  options.direction = direction == 1   ? gfx::Direction::LeftToRight
                      : direction == 2 ? gfx::Direction::RightToLeft
                                       : gfx::Direction::FirstStrong;
  static std::string warnings;
  warnings.clear();
  for (const std::string& warning :
       textrender::PageWarnings(textrender::DrawTextPage(bmpPath, textPath, options)))
    warnings += warning + "\n";
  return warnings.c_str();
}
}
