#!/usr/bin/env python3
"""A Python host of both libraries through ctypes: a slideshow of the example
JPEGs and a bitmap of sample.txt, each checked afterwards.
Usage: host.py EXAMPLES_DIR OUTPUT_DIR (the libraries on the loader's path).
Relative paths are taken from the current folder; OUTPUT_DIR is made if it
is missing."""
import ctypes
import os
import struct
import sys

# wchar_t is 32-bit on Linux: the paths are passed as UTF-16 in the
# machine's byte order, with a terminating NUL.
UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"
IMAGES, WIDTH, HEIGHT = 3, 640, 360


def path16(path):
    return ctypes.create_string_buffer((os.fsdecode(path) + "\0").encode(UTF16))


def show_problem(swf):
    """Why the slideshow is not one of IMAGES JPEG images; None when it is."""
    if len(swf) < 9 or swf[:4] != b"FWS\x03" or struct.unpack("<I", swf[4:8])[0] != len(swf):
        return "not an uncompressed SWF of its stated length"
    # The frame size's record: 5 bits of field width, then four fields.
    at = 8 + (5 + 4 * (swf[8] >> 3) + 7) // 8 + 4
    images = 0
    while at + 2 <= len(swf):
        (word,) = struct.unpack_from("<H", swf, at)
        code, length = word >> 6, word & 0x3F
        at += 2
        if length == 0x3F:
            if at + 4 > len(swf):
                break
            (length,) = struct.unpack_from("<I", swf, at)
            at += 4
        if at + length > len(swf):
            return "a tag runs past the end of the file"
        # DefineBitsJPEG2: the character id, then the JPEG's bytes.
        if code == 21 and length > 2 + 4 + 2:
            images += 1
        at += length
        if code == 0:
            break
    if images != IMAGES:
        return "it does not hold the example's three JPEG images"
    return None


def bitmap_problem(bmp):
    """Why the bitmap is not WIDTH x HEIGHT with ink on it; None when it is."""
    if (len(bmp) != 54 + WIDTH * 3 * HEIGHT or bmp[:2] != b"BM"
            or struct.unpack("<I", bmp[2:6])[0] != len(bmp)):
        return "not a 640 x 360 24-bit BMP"
    if bmp[54:].count(0xFF) == len(bmp) - 54:
        return "it is all white: no text was drawn"
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: host.py EXAMPLES_DIR OUTPUT_DIR")
    try:
        reelwright = ctypes.CDLL("libReelwright.so.1")
        inkplate = ctypes.CDLL("libInkplate.so.1")
    except OSError as error:
        sys.exit(f"host.py: {error} (set LD_LIBRARY_PATH to the libraries' folder)")
    reelwright.JPEGtoSWF.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_int] * 4
    inkplate.Text2BMP.argtypes = [ctypes.c_char_p] * 2 + [ctypes.c_int] * 3

    examples, work = sys.argv[1], sys.argv[2]
    try:
        os.makedirs(work, exist_ok=True)
    except OSError as error:
        sys.exit(f"host.py: cannot make the folder {work}: {error.strerror}")
    images = os.path.join(work, "images.txt")
    # The images are named as given: the library, like this host, takes a
    # relative path from the current folder.
    with open(images, "w") as f:
        f.writelines(os.path.join(examples, f"slide{i}.jpg") + "\n" for i in (1, 2, 3))

    show = os.path.join(work, "Diashow-Übersicht.swf")
    page = os.path.join(work, "page.bmp")
    for old in (show, page):
        if os.path.exists(old):
            os.remove(old)
    reelwright.JPEGtoSWF(path16(show), path16(images), path16(""), 320, 240, 12, 24)
    inkplate.Text2BMP(path16(page), path16(os.path.join(examples, "sample.txt")), HEIGHT, WIDTH, 16)

    for what, path, check in (("slideshow", show, show_problem), ("bitmap", page, bitmap_problem)):
        if not os.path.isfile(path):
            sys.exit(f"host.py: no {what} at {path}: the library wrote nothing")
        with open(path, "rb") as f:
            problem = check(f.read())
        if problem:
            sys.exit(f"host.py: the {what} {path}: {problem}")
    print(f"Python host: {os.path.getsize(show)}-byte slideshow, {os.path.getsize(page)}-byte bitmap")


main()
