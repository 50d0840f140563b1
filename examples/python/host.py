#!/usr/bin/env python3
"""A Python host of both libraries through ctypes: a slideshow of the example
JPEGs and a bitmap of sample.txt, each checked afterwards.
Usage: host.py EXAMPLES_DIR WORK_DIR (the libraries on the loader's path)."""
import ctypes
import os
import struct
import sys

# wchar_t is 32-bit on Linux: the paths are passed as UTF-16 in the
# machine's byte order, with a terminating NUL.
UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"


def path16(path):
    return ctypes.create_string_buffer((os.fsdecode(path) + "\0").encode(UTF16))


reelwright = ctypes.CDLL("libReelwright.so.1")
reelwright.JPEGtoSWF.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_int] * 4
inkplate = ctypes.CDLL("libInkplate.so.1")
inkplate.Text2BMP.argtypes = [ctypes.c_char_p] * 2 + [ctypes.c_int] * 3

examples, work = sys.argv[1], sys.argv[2]
images = os.path.join(work, "images.txt")
with open(images, "w") as f:
    f.writelines(os.path.join(examples, f"slide{i}.jpg") + "\n" for i in (1, 2, 3))

show = os.path.join(work, "Diashow-Übersicht.swf")
page = os.path.join(work, "page.bmp")
reelwright.JPEGtoSWF(path16(show), path16(images), path16(""), 320, 240, 12, 24)
inkplate.Text2BMP(path16(page), path16(os.path.join(examples, "sample.txt")), 360, 640, 16)

with open(show, "rb") as f:
    swf = f.read()
assert swf[:4] == b"FWS\x03", swf[:4]
assert struct.unpack("<I", swf[4:8])[0] == len(swf)
with open(page, "rb") as f:
    bmp = f.read()
assert bmp[:2] == b"BM" and struct.unpack("<I", bmp[2:6])[0] == len(bmp)
assert len(bmp) == 54 + 640 * 3 * 360, len(bmp)
print(f"Python host: {len(swf)}-byte slideshow, {len(bmp)}-byte bitmap")
