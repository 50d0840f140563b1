/* A C host of both libraries on Windows: paths straight from a UTF-16
 * command line (wmain), passed to the exports as they stand; relative paths
 * are taken from the current folder.
 *
 *   host swf OUTPUT.swf IMAGES.txt ANGLES.txt|"" WIDTH HEIGHT RATE FRAMES
 *   host bmp OUTPUT.bmp TEXT.txt HEIGHT WIDTH FONTHEIGHT
 *
 * The exports report nothing, so the host checks the file it asked for: it
 * removes what is at the output path first, so that an old file cannot pass
 * for a new one, and exits 1 with a message when none was written. Built with -municode; links
 * Reelwright.dll and Inkplate.dll through their import libraries. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <inkplate.h>
#include <reelwright.h>

/* 0 when a new file at path begins with signature; else 1, with a message. */
static int check_written(const wchar_t* path, const char* signature, const char* what) {
  char head[4] = {0};
  FILE* f = _wfopen(path, L"rb");
  size_t got = f ? fread(head, 1, strlen(signature), f) : 0;
  if (f) fclose(f);
  if (got == strlen(signature) && memcmp(head, signature, got) == 0) return 0;
  fwprintf(stderr, L"host: no %hs was written to %ls\n", what, path);
  return 1;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 9 && wcscmp(argv[1], L"swf") == 0) {
    _wremove(argv[2]);
    JPEGtoSWF(argv[2], argv[3], argv[4], _wtoi(argv[5]), _wtoi(argv[6]), _wtoi(argv[7]),
              _wtoi(argv[8]));
    return check_written(argv[2], "FWS", "slideshow");
  }
  if (argc == 7 && wcscmp(argv[1], L"bmp") == 0) {
    _wremove(argv[2]);
    Text2BMP(argv[2], argv[3], _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]));
    return check_written(argv[2], "BM", "bitmap");
  }
  /* A literal path passes without a cast. */
  if (argc == 2 && wcscmp(argv[1], L"demo") == 0) {
    _wremove(L"show.swf");
    JPEGtoSWF(L"show.swf", L"images.txt", L"", 320, 240, 12, 24);
    return check_written(L"show.swf", "FWS", "slideshow");
  }
  fputs("usage: host swf OUT LIST ANGLES W H RATE FRAMES | host bmp OUT TEXT H W FONT\n", stderr);
  return 2;
}
