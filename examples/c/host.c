/* A C host of both libraries: a slideshow of the example JPEGs and a bitmap
 * of sample.txt, each checked afterwards. Usage: host EXAMPLES_DIR WORK_DIR */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>
#include <unistd.h>

#include <inkplate.h>
#include <reelwright.h>

/* A UTF-8 path as NUL-terminated UTF-16, in a static buffer. */
static const char16_t* utf16(const char* s) {
  static char16_t out[4096];
  mbstate_t state = {0};
  size_t n = 0, left = strlen(s) + 1;
  while (n < 4095) {
    size_t used = mbrtoc16(&out[n], s, left, &state);
    if (used == 0) break; /* the NUL */
    if (used == (size_t)-1 || used == (size_t)-2) exit(2);
    if (used != (size_t)-3) {
      s += used;
      left -= used;
    }
    n++;
  }
  out[n] = 0;
  return out;
}

static unsigned long le32(const unsigned char* p) {
  return p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 | (unsigned long)p[3] << 24;
}

/* The file's size, and its first 8 bytes in head; -1 when it is missing. */
static long inspect(const char* path, unsigned char head[8]) {
  FILE* f = fopen(path, "rb");
  if (!f) return -1;
  size_t got = fread(head, 1, 8, f);
  fseek(f, 0, SEEK_END);
  long size = got == 8 ? ftell(f) : -1;
  fclose(f);
  return size;
}

int main(int argc, char** argv) {
  if (argc != 3 || !setlocale(LC_ALL, "C.UTF-8") || chdir(argv[2]) != 0) return 2;
  FILE* list = fopen("images.txt", "w");
  if (!list) return 2;
  for (int i = 1; i <= 3; i++) fprintf(list, "%s/slide%d.jpg\n", argv[1], i);
  fclose(list);

  JPEGtoSWF(u"diaporama-\u00e9t\u00e9.swf", u"images.txt", u"", 320, 240, 12, 24);
  char sample[4096];
  snprintf(sample, sizeof sample, "%s/sample.txt", argv[1]);
  Text2BMP(u"page.bmp", utf16(sample), 360, 640, 16);

  unsigned char head[8];
  long size = inspect("diaporama-\xc3\xa9t\xc3\xa9.swf", head);
  if (size < 0 || memcmp(head, "FWS\x03", 4) != 0 || le32(head + 4) != (unsigned long)size) {
    fprintf(stderr, "the slideshow is missing or malformed\n");
    return 1;
  }
  long bmp = inspect("page.bmp", head);
  if (bmp != INKPLATE_BMP_HEADER_BYTES + 640 * 3 * 360 || memcmp(head, "BM", 2) != 0 ||
      le32(head + 2) != (unsigned long)bmp) {
    fprintf(stderr, "the bitmap is missing or malformed\n");
    return 1;
  }
  printf("C host (Reelwright %s, Inkplate %s): %ld-byte slideshow, %ld-byte bitmap\n",
         REELWRIGHT_VERSION_STRING, INKPLATE_VERSION_STRING, size, bmp);
  return 0;
}
