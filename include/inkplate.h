/* Inkplate: draws up to 60 lines of a text file into a 24-bit BMP. */
#ifndef INKPLATE_H
#define INKPLATE_H

/* Paths are NUL-terminated UTF-16: wchar_t on Windows, char16_t elsewhere
 * (the same 16-bit layout), so that L"..." and u"..." literals pass as they
 * stand. */
#if defined(_WIN32)
#  include <stddef.h>
typedef wchar_t InkplatePathChar;
#else
#  ifndef __cplusplus
#    include <uchar.h>
#  endif
typedef char16_t InkplatePathChar;
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
/* The same declarations for GCC (mingw-w64) and Microsoft's compiler. */
#  if defined(INKPLATE_BUILD)
#    define INKPLATE_API __declspec(dllexport)
#  else
#    define INKPLATE_API __declspec(dllimport)
#  endif
#else
#  define INKPLATE_API __attribute__((visibility("default")))
#endif

/*
 * Draws the first 60 lines of textPath in bold Courier New, fontHeight pixels
 * apart, onto a white width x height bitmap and writes it to bmpPath as a
 * 24-bit BMP. Paths are NUL-terminated UTF-16. Note that height comes before
 * width. Always returns 999: check the output file to learn whether it was
 * written.
 */
INKPLATE_API int Text2BMP(const InkplatePathChar* bmpPath, const InkplatePathChar* textPath,
                          int height, int width, int fontHeight);

#ifdef __cplusplus
}
#endif

#endif
