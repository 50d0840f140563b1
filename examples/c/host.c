/* A C host of both libraries: a slideshow of the example JPEGs and a bitmap
 * of sample.txt, each checked afterwards. Usage: host EXAMPLES_DIR OUTPUT_DIR
 * Relative paths are taken from the current folder; OUTPUT_DIR is made if it
 * is missing. */
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <uchar.h>

#include <inkplate.h>
#include <reelwright.h>

enum { kMaxPath = 4096, kImages = 3, kWidth = 640, kHeight = 360 };

/* A UTF-8 path as NUL-terminated UTF-16 in out; 0 when it is not UTF-8 or
 * too long. */
static int utf16(const char* s, char16_t out[kMaxPath]) {
  mbstate_t state = {0};
  size_t n = 0, left = strlen(s) + 1;
  while (n < kMaxPath - 1) {
    size_t used = mbrtoc16(&out[n], s, left, &state);
    if (used == 0) { /* the NUL */
      out[n] = 0;
      return 1;
    }
    if (used == (size_t)-1 || used == (size_t)-2) return 0;
    if (used != (size_t)-3) {
      s += used;
      left -= used;
    }
    n++;
  }
  return 0;
}

/* Makes the folder and its missing parents; 0 on failure, with errno. */
static int make_folder(const char* path) {
  char partial[kMaxPath];
  size_t length = strlen(path);
  if (length >= sizeof partial) {
    errno = ENAMETOOLONG;
    return 0;
  }
  memcpy(partial, path, length + 1);
  for (size_t i = 1; i <= length; i++) {
    if (partial[i] != '/' && partial[i] != 0) continue;
    char kept = partial[i];
    partial[i] = 0;
    if (mkdir(partial, 0777) != 0 && errno != EEXIST) return 0;
    partial[i] = kept;
  }
  struct stat info;
  if (stat(path, &info) != 0) return 0;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return 0;
  }
  return 1;
}

/* The whole file in a buffer the caller frees; NULL when it cannot be read. */
static unsigned char* read_file(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  unsigned char* data = NULL;
  if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
    data = malloc((size_t)*size + 1);
    if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
      free(data);
      data = NULL;
    }
  }
  fclose(f);
  return data;
}

static unsigned long le16(const unsigned char* p) { return p[0] | (unsigned long)p[1] << 8; }
static unsigned long le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

/* Why the slideshow is not one of kImages JPEG images; NULL when it is. */
static const char* check_show(const unsigned char* swf, long size) {
  if (size < 8 || memcmp(swf, "FWS\x03", 4) != 0 || le32(swf + 4) != (unsigned long)size)
    return "not an uncompressed SWF of its stated length";
  /* The frame size's record: 5 bits of field width, then four fields. */
  long at = 8 + (5 + 4 * (swf[8] >> 3) + 7) / 8 + 4;
  int images = 0;
  while (at + 2 <= size) {
    unsigned long code = le16(swf + at) >> 6, length = le16(swf + at) & 0x3F;
    at += 2;
    if (length == 0x3F) {
      if (at + 4 > size) break;
      length = le32(swf + at);
      at += 4;
    }
    if (length > (unsigned long)(size - at)) return "a tag runs past the end of the file";
    /* DefineBitsJPEG2: the character id, then the JPEG's bytes. */
    if (code == 21 && length > 2 + 4 + 2) images++;
    at += (long)length;
    if (code == 0) break;
  }
  if (images != kImages) return "it does not hold the example's three JPEG images";
  return NULL;
}

/* Why the bitmap is not kWidth x kHeight with ink on it; NULL when it is. */
static const char* check_bitmap(const unsigned char* bmp, long size) {
  if (size != INKPLATE_BMP_HEADER_BYTES + kWidth * 3 * kHeight || memcmp(bmp, "BM", 2) != 0 ||
      le32(bmp + 2) != (unsigned long)size)
    return "not a 640 x 360 24-bit BMP";
  for (long i = INKPLATE_BMP_HEADER_BYTES; i < size; i++) {
    if (bmp[i] != 0xFF) return NULL;
  }
  return "it is all white: no text was drawn";
}

static int fail(const char* what, const char* path, const char* why) {
  fprintf(stderr, "host: %s %s: %s\n", what, path, why);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: host EXAMPLES_DIR OUTPUT_DIR\n", stderr);
    return 2;
  }
  if (!setlocale(LC_ALL, "C.UTF-8")) {
    fputs("host: the C.UTF-8 locale is missing\n", stderr);
    return 2;
  }
  const char *examples = argv[1], *work = argv[2];
  if (!make_folder(work)) return fail("cannot make the folder", work, strerror(errno));

  char list[kMaxPath], show[kMaxPath], page[kMaxPath], sample[kMaxPath];
  snprintf(list, sizeof list, "%s/images.txt", work);
  snprintf(show, sizeof show, "%s/diaporama-\xc3\xa9t\xc3\xa9.swf", work);
  snprintf(page, sizeof page, "%s/page.bmp", work);
  snprintf(sample, sizeof sample, "%s/sample.txt", examples);
  /* The images are named as given: the library, like this host, takes a
   * relative path from the current folder. */
  FILE* f = fopen(list, "w");
  if (!f) return fail("cannot write", list, strerror(errno));
  for (int i = 1; i <= kImages; i++) fprintf(f, "%s/slide%d.jpg\n", examples, i);
  if (fclose(f) != 0) return fail("cannot write", list, strerror(errno));

  static char16_t show16[kMaxPath], list16[kMaxPath], page16[kMaxPath], sample16[kMaxPath];
  if (!utf16(show, show16) || !utf16(list, list16) || !utf16(page, page16) ||
      !utf16(sample, sample16)) {
    fputs("host: a path is not UTF-8, or too long\n", stderr);
    return 2;
  }
  remove(show);
  remove(page);
  JPEGtoSWF(show16, list16, u"", 320, 240, 12, 24);
  Text2BMP(page16, sample16, kHeight, kWidth, 16);

  long size = 0, bmp_size = 0;
  unsigned char* swf = read_file(show, &size);
  if (!swf) return fail("no slideshow at", show, "the library wrote nothing");
  const char* why = check_show(swf, size);
  free(swf);
  if (why) return fail("the slideshow", show, why);
  unsigned char* bmp = read_file(page, &bmp_size);
  if (!bmp) return fail("no bitmap at", page, "the library wrote nothing");
  why = check_bitmap(bmp, bmp_size);
  free(bmp);
  if (why) return fail("the bitmap", page, why);
  printf("C host (Reelwright %s, Inkplate %s): %ld-byte slideshow, %ld-byte bitmap\n",
         REELWRIGHT_VERSION_STRING, INKPLATE_VERSION_STRING, size, bmp_size);
  return 0;
}
