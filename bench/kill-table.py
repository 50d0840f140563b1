#!/usr/bin/env python3
"""Writers killed (SIGKILL) at random moments, and what they leave beside
their outputs: the kill table of docs/outputs.md. Every output replaces an
older file, in a folder on disk (under the build folder): a replacing
inkplate, a 4-worker inkplate batch, and a slideshow of about 1 GB. After each
kill the files beside the outputs (".NAME.new.XXXXXX", the commit name
".NAME.new.commit" included) are counted, then removed.

Usage: bench/kill-table.py BUILD_DIR [KILLS]   (default 24 kills a row)
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
kills = int(sys.argv[2]) if len(sys.argv) > 2 else 24
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
inkplate = os.path.join(build, "tools", "inkplate")
reelwright = os.path.join(build, "tools", "reelwright")
STRAY = re.compile(r"^\..+\.new\.[A-Za-z0-9]{6}$")
random.seed(33)


def strays(folder):
    found = [name for name in os.listdir(folder) if STRAY.match(name)]
    for name in found:
        os.remove(os.path.join(folder, name))
    return len(found)


def timed(argv):
    start = time.monotonic()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def row(name, argv, folder, earliest=0.0):
    """Kills `kills` runs of argv, each at a moment drawn evenly from
    [earliest, 1] times a whole run's length; the strays they left."""
    timed(argv)  # the outputs exist: every later run replaces them
    length = timed(argv)
    left = 0
    for _ in range(kills):
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(length * random.uniform(earliest, 1.0))
        process.kill()
        process.wait()
        left += strays(folder)
    print(f"| {name} | {length * 1000:.0f} ms | {kills} | {left} |")


work = tempfile.mkdtemp(prefix="kill-table-", dir=build)
try:
    text = os.path.join(work, "page.txt")
    with open(text, "w") as f:
        f.write("killed part way\n" * 60)
    print("| writer | a whole run | kills | files left beside the outputs |")
    print("|---|---|---|---|")
    row("inkplate -o, 640 x 480", [inkplate, "-o", os.path.join(work, "page.bmp"), text], work)

    pages = os.path.join(work, "pages")
    os.mkdir(pages)
    texts = os.path.join(work, "texts")
    os.mkdir(texts)
    names = []
    for i in range(2000):
        names.append(os.path.join(texts, f"t{i}.txt"))
        with open(names[-1], "w") as f:
            f.write(f"page {i}\n")
    listing = os.path.join(work, "list.txt")
    with open(listing, "w") as f:
        f.write("\n".join(names) + "\n")
    row("inkplate -d -j 4, 2,000 pages", [inkplate, "-d", pages, "-j", "4", "-q", "-W", "320", "-H", "200", "--files-from", listing],
        pages, 0.1)

    # About 1 GB of images: copies of one JPEG made long by bytes after its
    # end (sparse), which the show embeds unchanged.
    images = []
    for i in range(10):
        images.append(os.path.join(work, f"i{i}.jpg"))
        shutil.copy(os.path.join(source, "tests", "fixtures", "red.jpg"), images[-1])
        os.truncate(images[-1], 100_000_000)
    global_kills = kills
    kills = max(5, kills // 4)
    # The export's layout, where the host has a choice: the bytes as they are.
    layout = ["--layout", "export"] if "--layout" in subprocess.run(
        [reelwright, "--help"], capture_output=True, text=True).stdout else []
    row("reelwright -o, 1 GB", [reelwright, "-o", os.path.join(work, "show.swf"), "-k", "1"] + layout + images, work)
    kills = global_kills
finally:
    shutil.rmtree(work)
