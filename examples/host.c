/* A C host of both libraries on Windows: paths straight from a UTF-16
 * command line (wmain), passed to the exports as they stand.
 *
 *   host swf OUTPUT.swf IMAGES.txt ANGLES.txt|"" WIDTH HEIGHT RATE FRAMES
 *   host bmp OUTPUT.bmp TEXT.txt HEIGHT WIDTH FONTHEIGHT
 *
 * Built with -municode; links Reelwright.dll and Inkplate.dll through their
 * import libraries. */
#include <stdio.h>
#include <wchar.h>

#include <inkplate.h>
#include <reelwright.h>

int wmain(int argc, wchar_t** argv) {
  if (argc == 9 && wcscmp(argv[1], L"swf") == 0) {
    return JPEGtoSWF(argv[2], argv[3], argv[4], _wtoi(argv[5]), _wtoi(argv[6]), _wtoi(argv[7]),
                     _wtoi(argv[8])) == 999
               ? 0
               : 1;
  }
  if (argc == 7 && wcscmp(argv[1], L"bmp") == 0) {
    return Text2BMP(argv[2], argv[3], _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6])) == 999 ? 0
                                                                                             : 1;
  }
  /* A literal path passes without a cast. */
  if (argc == 2 && wcscmp(argv[1], L"demo") == 0) {
    return JPEGtoSWF(L"show.swf", L"images.txt", L"", 320, 240, 12, 24) == 999 ? 0 : 1;
  }
  fputs("usage: host swf OUT LIST ANGLES W H RATE FRAMES | host bmp OUT TEXT H W FONT\n", stderr);
  return 2;
}
