/* Inkplate: draws up to 60 lines of a text file into a 24-bit BMP. */
#ifndef INKPLATE_H
#define INKPLATE_H

/* The version of this header and of the library it comes with. */
#define INKPLATE_VERSION_MAJOR 1
#define INKPLATE_VERSION_MINOR 0
#define INKPLATE_VERSION_PATCH 0
#define INKPLATE_VERSION_STRING "1.0.0"

/*
 * The limits of one call. The bitmap's rows are width x 3 bytes rounded up
 * to a multiple of 4; a side outside 1..INKPLATE_MAX_SIDE or pixel data
 * (row bytes x height) above INKPLATE_MAX_PIXEL_BYTES writes no file. The
 * file is INKPLATE_BMP_HEADER_BYTES of headers followed by the pixel data.
 * At most INKPLATE_MAX_LINES lines are drawn; a line longer than
 * INKPLATE_MAX_LINE_CHARS characters goes on on the next one. Glyphs are
 * drawn at most INKPLATE_MAX_EM_PIXELS pixels per em, whatever the font
 * height.
 */
#define INKPLATE_MAX_SIDE 16384
#define INKPLATE_MAX_PIXEL_BYTES (256UL * 1024UL * 1024UL)
#define INKPLATE_BMP_HEADER_BYTES 54
#define INKPLATE_MAX_LINES 60
#define INKPLATE_MAX_LINE_CHARS 999
#define INKPLATE_MAX_EM_PIXELS 4096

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

/* The C calling convention, stated for 32-bit x86 Windows, where compilers
 * may be set to another default (/Gz, -mrtd) and .NET assumes stdcall: the
 * caller removes the arguments from the stack. Elsewhere there is only one. */
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#  define INKPLATE_CALL __cdecl
#else
#  define INKPLATE_CALL
#endif

/*
 * Draws the first 60 lines of textPath in bold Courier New, fontHeight pixels
 * apart, onto a white width x height bitmap and writes it to bmpPath as a
 * 24-bit BMP. Paths are NUL-terminated UTF-16. Note that height comes before
 * width. Always returns 999: check the output file to learn whether it was
 * written.
 */
INKPLATE_API int INKPLATE_CALL Text2BMP(const InkplatePathChar* bmpPath,
                                        const InkplatePathChar* textPath, int height, int width,
                                        int fontHeight);

#ifdef __cplusplus
}
#endif

#endif
