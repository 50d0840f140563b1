/* Reelwright: turns a list of JPEG files into one uncompressed SWF slideshow. */
#ifndef REELWRIGHT_H
#define REELWRIGHT_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(_WIN32)
#  if defined(REELWRIGHT_BUILD)
#    define REELWRIGHT_API __declspec(dllexport)
#  else
#    define REELWRIGHT_API __declspec(dllimport)
#  endif
#else
#  define REELWRIGHT_API __attribute__((visibility("default")))
#endif

/*
 * Writes outputPath as an SWF (version 3) movie that shows each JPEG named in
 * imageListPath (one narrow path per line) for framesPerImage frames, each
 * slide above the last. angleListPath names a file of one rotation in degrees
 * per image, or is the empty string for none. Paths are NUL-terminated UTF-16.
 * Only the low 8 bits of frameRate are used. Always returns 999: check the
 * output file to learn whether it was written.
 */
REELWRIGHT_API int JPEGtoSWF(const char16_t* outputPath, const char16_t* imageListPath,
                             const char16_t* angleListPath, int width, int height,
                             int frameRate, int framesPerImage);

#ifdef __cplusplus
}
#endif

#endif
