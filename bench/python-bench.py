#!/usr/bin/env python3
"""The Python package's calls against the native calls, in one process:
inkplate.text_to_bmp against Text2BMP for the 60-line page of
bench/Text2BMPBench.cpp (640 x 480), and reelwright.jpegs_to_swf against
JPEGtoSWF for the 200-image set of bench/run-bench.py (both in the export
layout, which is JPEGtoSWF's), the native calls made through ctypes on the
build's libInkplate.so and libReelwright.so. Interleaved round after round;
prints the median time of a call and its ratio to the native call that
writes its file the same way: where there was none, or replacing one
(which forces the new file to disk first).
Usage: PYTHON bench/python-bench.py BUILD_DIR [--rounds N] [--data DIR]
(PYTHON: an interpreter with the package installed, as scripts/run-python-tests
installs it.)"""
import argparse
import ctypes
import os
import pathlib
import runpy
import statistics
import time

import inkplate
import reelwright

HERE = os.path.dirname(os.path.abspath(__file__))


def utf16(path):
    return (os.fsdecode(path) + "\0").encode("utf-16-le")


def timed(call, repeat):
    start = time.perf_counter()
    for _ in range(repeat):
        call()
    return (time.perf_counter() - start) / repeat


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--data", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    data = args.data or os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)

    ink = ctypes.CDLL(os.path.join(build, "textrender", "libInkplate.so"))
    ink.Text2BMP.argtypes = [ctypes.c_char_p] * 2 + [ctypes.c_int] * 3
    reel = ctypes.CDLL(os.path.join(build, "slideshow", "libReelwright.so"))
    reel.JPEGtoSWF.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_int] * 4

    # The page bench/Text2BMPBench.cpp draws.
    text = os.path.join(data, "text2bmp-bench.txt")
    with open(text, "w") as f:
        for line in range(60):
            f.write("".join(chr(ord("!") + (line * 7 + i) % 94) for i in range(80)) + "\n")
    images = runpy.run_path(os.path.join(HERE, "run-bench.py"))["make_set"](data, "small-oriented", 200, 300, 230, 92)
    listing = os.path.join(data, "python-bench-list.txt")
    with open(listing, "w") as f:
        f.writelines(image + "\n" for image in images)
    page = pathlib.Path(text)
    bmp, swf = os.path.join(data, "python-bench.bmp"), os.path.join(data, "python-bench.swf")
    def new(path, call):
        """call, writing path where there is no file."""
        def run():
            if os.path.exists(path):
                os.remove(path)
            call()
        return run

    page_native = lambda: ink.Text2BMP(utf16(bmp), utf16(text), 480, 640, 16)
    page_package = lambda: inkplate.text_to_bmp(page, output=bmp)
    show_native = lambda: reel.JPEGtoSWF(utf16(swf), utf16(listing), utf16(""), 300, 230, 12, 12)
    show_package = lambda: reelwright.jpegs_to_swf(images, width=300, height=230, layout="export",
                                                   output=swf)
    rows = {
        "page": [
            ("Text2BMP, new file", new(bmp, page_native)),
            ("text_to_bmp, new file", new(bmp, page_package)),
            ("text_to_bmp, bytes only", lambda: inkplate.text_to_bmp(page)),
            ("Text2BMP, replacing", page_native),
            ("text_to_bmp, replacing", page_package),
        ],
        "show": [
            ("JPEGtoSWF, new file", new(swf, show_native)),
            ("jpegs_to_swf, new file", new(swf, show_package)),
            ("jpegs_to_swf, bytes only",
             lambda: reelwright.jpegs_to_swf(images, width=300, height=230, layout="export")),
            ("JPEGtoSWF, replacing", show_native),
            ("jpegs_to_swf, replacing", show_package),
        ],
    }
    repeat = {"page": 20, "show": 3}
    times = {name: [] for rows_ in rows.values() for name, _ in rows_}
    for _ in range(args.rounds):
        for kind, calls in rows.items():
            for name, call in calls:
                times[name].append(timed(call, repeat[kind]))
    titles = {"page": "60 lines of 80 characters, 640 x 480, font height 16",
              "show": "200 JPEGs of 53 KB, 300 x 230, export layout"}
    for kind, calls in rows.items():
        print(f"\n{titles[kind]} (median of {args.rounds} interleaved rounds)")
        # Each row against the native call that writes as it does; bytes only
        # against the native call's new file.
        for name, _ in calls:
            native = calls[3][0] if name.endswith("replacing") else calls[0][0]
            t = statistics.median(times[name])
            print(f"{name:<28}{t * 1000:>10.2f} ms{t / statistics.median(times[native]):>8.2f}x")


if __name__ == "__main__":
    main()
