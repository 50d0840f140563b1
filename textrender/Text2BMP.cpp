// The exported entry: up to 60 lines of a text file drawn in bold Courier
// New onto a white 24-bit bitmap, written as a BMP file; the drawing entry
// with the export's options (each line a left-to-right paragraph).
#include <inkplate.h>

#include "platform/Utf16Path.h"
#include "textrender/TextPage.h"

extern "C" INKPLATE_API int INKPLATE_CALL Text2BMP(const InkplatePathChar* bmp,
                                                   const InkplatePathChar* text, int height,
                                                   int width, int fontHeight) {
  const platform::Utf16Path bmpPath(bmp), textPath(text);
  textrender::DrawTextPage(bmpPath.get(), textPath.get(),
                           textrender::PageOptions::Export(width, height, fontHeight));
  return 999;
}
