// Calls one export once, for a test that watches the system calls it makes:
//   export_once swf OUTPUT LIST   JPEGtoSWF, 320 x 240, 12 fps, 12 frames a slide
//   export_once bmp OUTPUT TEXT   Text2BMP, 640 x 480, font height 16
// Exits 0 when it made the call, 2 on a wrong command line.
#include <cstring>

#include <inkplate.h>
#include <reelwright.h>

#include "tests/TestUtil.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const testutil::PathString output = testutil::Wide(argv[2]);
  const testutil::PathString input = testutil::Wide(argv[3]);
  if (std::strcmp(argv[1], "swf") == 0) {
    JPEGtoSWF(output.c_str(), input.c_str(), testutil::Wide("").c_str(), 320, 240, 12, 12);
  } else if (std::strcmp(argv[1], "bmp") == 0) {
    Text2BMP(output.c_str(), input.c_str(), 480, 640, 16);
  } else {
    return 2;
  }
  return 0;
}
