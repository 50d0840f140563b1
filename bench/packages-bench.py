#!/usr/bin/env python3
"""The packages' calls against the native calls, each in one process, call
after call: the npm package's drawText (in Node.js) and the Python package's
inkplate.text_to_bmp against the drawing entry (textrender::DrawTextPage,
the BMP's bytes into memory) for the 60-line page of bench/Text2BMPBench.cpp,
and the npm package's makeSlideshow and the Python package's
reelwright.jpegs_to_swf against the slide composer (slideshow::WriteShow
into memory) for the 200-image set of bench/run-bench.py, all with the hosts'
defaults (640 x 480 at font height 16, each line's own direction; the photo
layout on the first image's stage, 12 frames a second and 12 an image).
The native calls run in bench/packages_bench and the npm package's in
bench/packages-bench.mjs, each a process kept for the whole run and asked
for a number of calls at a time; the Python package's in this process.
Every side draws with the npm package's faces alone (a fontconfig
configuration of its fonts/ folder), as that package does. Interleaved
round after round, each round in another order; prints each call's median
time and its ratio to the native call's, against the bound it should keep.
Usage: PYTHON bench/packages-bench.py BUILD_DIR NPM_PACKAGE_DIR [--rounds N] [--data DIR]
(PYTHON sees the Python package; bench/run-packages-bench builds it all.)"""
import argparse
import os
import pathlib
import runpy
import statistics
import subprocess
import sys
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))


class Server:
    """A process of calls that answers "SECONDS BYTES" a request."""

    def __init__(self, argv):
        self.argv = argv
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, request):
        self.proc.stdin.write(request + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            sys.exit(f"{self.argv[0]} gave no answer to: {request}")
        seconds, size = answer.split()
        return float(seconds), int(size)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def timed(call, calls):
    size = 0
    start = time.perf_counter()
    for _ in range(calls):
        size = len(call())
    return (time.perf_counter() - start) / calls, size


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("npm")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--data", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    npm = os.path.abspath(args.npm)
    data = os.path.abspath(args.data or os.path.join(build, "bench-data"))
    os.makedirs(data, exist_ok=True)

    # The npm package's faces for every side, before any of them starts.
    conf = os.path.join(data, "packages-fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                f"<fontconfig>\n  <dir>{os.path.join(npm, 'fonts')}</dir>\n"
                f"  <cachedir>{os.path.join(data, 'packages-fontconfig-cache')}</cachedir>\n"
                '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n')
    os.environ["FONTCONFIG_FILE"] = conf
    import inkplate
    import reelwright
    # The page's lines past its bottom and edge, which every side finds.
    warnings.simplefilter("ignore", inkplate.InkplateWarning)

    # The page bench/Text2BMPBench.cpp draws, and the 200-image set.
    text = os.path.join(data, "text2bmp-bench.txt")
    with open(text, "w") as f:
        for line in range(60):
            f.write("".join(chr(ord("!") + (line * 7 + i) % 94) for i in range(80)) + "\n")
    images = runpy.run_path(os.path.join(HERE, "run-bench.py"))["make_set"](data, "small-oriented", 200, 300, 230, 92)
    listing = os.path.join(data, "packages-bench-list.txt")
    with open(listing, "w") as f:
        f.writelines(image + "\n" for image in images)

    native = Server([os.path.join(build, "bench", "packages_bench")])
    node = Server(["node", os.path.join(HERE, "packages-bench.mjs"), npm, text, listing])
    page = pathlib.Path(text)
    calls = {"page": 20, "show": 3}
    rows = {
        "page": [
            ("native DrawTextPage", lambda n: native.ask(f"page {text} {n}")),
            ("npm drawText", lambda n: node.ask(f"page {n}")),
            ("Python text_to_bmp", lambda n: timed(lambda: inkplate.text_to_bmp(page), n)),
        ],
        "show": [
            ("native WriteShow", lambda n: native.ask(f"show {listing} {n}")),
            ("npm makeSlideshow", lambda n: node.ask(f"show {n}")),
            ("Python jpegs_to_swf", lambda n: timed(lambda: reelwright.jpegs_to_swf(images), n)),
        ],
    }
    bounds = {"npm drawText": 1.5, "Python text_to_bmp": 1.2, "npm makeSlideshow": 2.0}
    order = [(kind, name, call) for kind, calls_ in rows.items() for name, call in calls_]
    times = {name: [] for _, name, _ in order}
    sizes = {}
    for kind, name, call in order:  # loads the modules, the faces and the files
        sizes[name] = call(1)[1]
    for r in range(args.rounds):
        turn = order[r % len(order):] + order[:r % len(order)]
        for kind, name, call in turn:
            seconds, size = call(calls[kind])
            if size != sizes[name]:
                sys.exit(f"{name}: {size} bytes, {sizes[name]} before")
            times[name].append(seconds)
    native.close()
    node.close()

    titles = {"page": "60 lines of 80 characters, 640 x 480, font height 16",
              "show": "200 JPEGs of 53 KB (every second one sideways), photo layout, 300 x 230"}
    for kind, calls_ in rows.items():
        print(f"\n{titles[kind]} (median of {args.rounds} interleaved rounds of {calls[kind]} calls)")
        base = statistics.median(times[calls_[0][0]])
        for name, _ in calls_:
            t = statistics.median(times[name])
            bound = f"  (within {bounds[name]}x: {'yes' if t / base <= bounds[name] else 'NO'})" \
                if name in bounds else ""
            print(f"{name:<22}{t * 1000:>9.2f} ms{t / base:>7.2f}x native{sizes[name]:>10} bytes{bound}")


if __name__ == "__main__":
    main()
