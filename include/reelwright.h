/* Reelwright: turns a list of JPEG files into one uncompressed SWF slideshow. */
#ifndef REELWRIGHT_H
#define REELWRIGHT_H

/* The version of this header and of the library it comes with. */
#define REELWRIGHT_VERSION_MAJOR 1
#define REELWRIGHT_VERSION_MINOR 0
#define REELWRIGHT_VERSION_PATCH 0
#define REELWRIGHT_VERSION_STRING "1.0.0"

/*
 * The limits of one call. A show that passes them writes no file.
 * - images: bitmaps and shapes take the character ids 1 to 2n and depths
 *   2n + 2 to 3n + 1, all 16-bit, so 3n + 1 <= 65535;
 * - frames in all (images x framesPerImage): the header's 16-bit count;
 * - a list line is kept up to this many bytes (more than any path the
 *   system opens) and the rest of it passed over;
 * - bytes in the file (4 GiB - 1): the header's 32-bit file length. The
 *   export stops writing as soon as a show passes it, leaving the output
 *   as it was;
 * - bytes in one JPEG (2 GiB - 15): the DefineBitsJPEG2 tag that carries
 *   it adds 14 bytes, and players read the tag's 32-bit length as signed.
 *   The export leaves a larger image's bitmap out of the show (its slide is
 *   still drawn and placed, empty).
 */
#define REELWRIGHT_MAX_IMAGES 21844
#define REELWRIGHT_MAX_FRAMES 65535
#define REELWRIGHT_MAX_LIST_LINE_BYTES 4096
#define REELWRIGHT_MAX_FILE_BYTES 4294967295u
#define REELWRIGHT_MAX_IMAGE_BYTES 2147483633u

/*
 * Stage sides, in pixels, run from 1 to this: the range the command-line
 * host takes and the one to validate a caller's size against. The export
 * writes no file for a side whose twips the header's frame rectangle cannot
 * hold (from about 53.7 million pixels up), which this limit stays below.
 */
#define REELWRIGHT_MAX_STAGE_PIXELS 1000000

/* Paths are NUL-terminated UTF-16: wchar_t on Windows, char16_t elsewhere
 * (the same 16-bit layout), so that L"..." and u"..." literals pass as they
 * stand. */
#if defined(_WIN32)
#  include <stddef.h>
typedef wchar_t ReelwrightPathChar;
#else
#  ifndef __cplusplus
#    include <uchar.h>
#  endif
typedef char16_t ReelwrightPathChar;
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
/* The same declarations for GCC (mingw-w64) and Microsoft's compiler. */
#  if defined(REELWRIGHT_BUILD)
#    define REELWRIGHT_API __declspec(dllexport)
#  else
#    define REELWRIGHT_API __declspec(dllimport)
#  endif
#else
#  define REELWRIGHT_API __attribute__((visibility("default")))
#endif

/* The C calling convention, stated for 32-bit x86 Windows, where compilers
 * may be set to another default (/Gz, -mrtd) and .NET assumes stdcall: the
 * caller removes the arguments from the stack. Elsewhere there is only one. */
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#  define REELWRIGHT_CALL __cdecl
#else
#  define REELWRIGHT_CALL
#endif

/*
 * Writes outputPath as an SWF (version 3) movie that shows each JPEG named in
 * imageListPath (one narrow path per line) for framesPerImage frames, each
 * slide above the last. angleListPath names a file of one rotation in degrees
 * per image, or is the empty string for none. Paths are NUL-terminated UTF-16.
 * Only the low 8 bits of frameRate are used. Always returns 999: check the
 * output file to learn whether it was written.
 */
REELWRIGHT_API int REELWRIGHT_CALL JPEGtoSWF(const ReelwrightPathChar* outputPath,
                                             const ReelwrightPathChar* imageListPath,
                                             const ReelwrightPathChar* angleListPath, int width,
                                             int height, int frameRate, int framesPerImage);

#ifdef __cplusplus
}
#endif

#endif
