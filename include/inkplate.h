/* Inkplate: draws up to 60 lines of a text file into a 24-bit BMP. */
#ifndef INKPLATE_H
#define INKPLATE_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(_WIN32)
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
INKPLATE_API int Text2BMP(const char16_t* bmpPath, const char16_t* textPath, int height,
                          int width, int fontHeight);

#ifdef __cplusplus
}
#endif

#endif
