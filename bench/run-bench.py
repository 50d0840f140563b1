#!/usr/bin/env python3
"""Whole-process benchmarks of the command-line hosts against reference tools.

Makes the data sets reproducibly (ImageMagick), runs every command of a set
interleaved, round after round, and prints one table per set: median wall
time, median CPU time, peak RSS, and the ratios to `cat` and to ffmpeg.
Then, in process, Text2BMP's calls against their floor (the same bytes
through the same replacing output, nothing drawn: bench/text2bmp_bench) and
against Pillow's ImageDraw.text drawing the same page (bench/pillow-page.py,
with a Python that has Debian's python3-pil), interleaved round after round.
The batch set converts 2,000 small text files and 100 folders of 10 small
JPEGs three ways, interleaved round after round: (a) a shell loop of single
runs, (b) one batch run (-d) with -j 1, (c) one batch run on every core; it
prints the ratios a/c and b/c, and the peak RSS of a batch run over 2,000
and over 20,000 text files.
Usage: bench/run-bench.py BUILD_DIR [--rounds N] [--data DIR] [--only swf|bmp|page|batch]
                          [--output new|replace|both]
With --output new (the default) every command writes a file where there was
none; with replace it writes over the file its previous run left, and the
commands run through `sh -c` alike, so that `cat`'s shell redirection (which
cuts the old file) is timed too.
(bench/run-bench installs the tools and builds first.)
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time


def make_jpeg(path, width, height, quality, seed):
    if not os.path.exists(path):
        subprocess.run(["convert", "-seed", str(seed), "-size", f"{width}x{height}", "xc:",
                        "+noise", "Random", "-quality", str(quality), path], check=True)


def with_orientation(jpeg, orientation):
    """The JPEG's bytes with an Exif block (APP1, big-endian TIFF) of the
    orientation after its SOI, as a camera stores a photo taken sideways."""
    tiff = bytes([0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0x00, 0x03, 0, 0, 0, 1,
                  0, orientation, 0, 0, 0, 0, 0, 0])
    payload = b"Exif\0\0" + tiff
    length = len(payload) + 2
    return jpeg[:2] + bytes([0xFF, 0xE1, length >> 8, length & 0xFF]) + payload + jpeg[2:]


def make_set(data, name, count, width, height, quality, distinct=4):
    """count JPEGs from distinct sources, every second one stored sideways
    (Exif orientation 6), as a camera folder has them."""
    folder = os.path.join(data, name)
    os.makedirs(folder, exist_ok=True)
    sources = []
    for i in range(distinct):
        src = os.path.join(folder, f"source{i}.jpg")
        if i % 2 == 1 and not os.path.exists(src):
            plain = os.path.join(folder, f"plain{i}.jpg")
            make_jpeg(plain, width, height, quality, 100 + i)
            with open(plain, "rb") as f, open(src, "wb") as out:
                out.write(with_orientation(f.read(), 6))
        make_jpeg(src, width, height, quality, 100 + i)
        sources.append(src)
    images = []
    for i in range(count):
        image = os.path.join(folder, f"image{i:04d}.jpg")
        if not os.path.exists(image):
            shutil.copyfile(sources[i % distinct], image)
        images.append(image)
    return images


def run(command, stdout=None):
    """Runs one process; returns (wall s, cpu s, peak RSS KiB).

    Peak RSS comes from GNU time, whose small process is what the command
    starts from (a child of this Python process would inherit its size).
    """
    rss_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"bench-rss-{os.getpid()}")
    start = time.perf_counter()
    proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file, *command],
                            stdout=stdout or subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(command)}\n{err}")
    with open(rss_file) as f:
        rss = int(f.read().split()[-1])
    os.unlink(rss_file)
    return wall, usage.ru_utime + usage.ru_stime, rss


def replacing(commands):
    """The commands run by a shell, stdout redirected by it: (label, argv)."""
    wrapped = []
    for label, argv, out, outputs in commands:
        if out is not None:
            argv = ["sh", "-c", 'out=$1; shift; exec "$@" > "$out"', "sh", out, *argv]
        else:
            argv = ["sh", "-c", 'exec "$@"', "sh", *argv]
        wrapped.append((label, argv, None, outputs))
    return wrapped


def bench(title, commands, rounds, replace=False, baseline=None):
    """commands: list of (label, argv, stdout-path or None, output files).

    With a baseline label, a last column gives each command's wall time
    beyond the baseline's, in ms.
    """
    if replace:
        commands = replacing(commands)
    results = {label: [] for label, *_ in commands}
    for label, argv, out, outputs in commands:  # warm the page cache and the binaries
        run_once(argv, out, outputs)
    for _ in range(rounds):
        for label, argv, out, outputs in commands:
            results[label].append(run_once(argv, out, outputs, replace))
    med = {label: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs),
                   max(r[2] for r in rs)) for label, rs in results.items()}
    cat = med.get("cat", (None,))[0]
    ffmpeg = med.get("ffmpeg", (None,))[0]
    print(f"\n{title} (median of {rounds} interleaved rounds)")
    extra = f"{'+ms vs ' + baseline:>18}" if baseline else ""
    print(f"{'command':<14}{'wall ms':>10}{'cpu ms':>10}{'peak RSS MiB':>14}{'x cat':>8}{'ffmpeg/x':>10}{extra}")
    for label, (wall, cpu, rss) in med.items():
        ratio_cat = f"{wall / cat:.2f}" if cat else "-"
        ratio_ff = f"{ffmpeg / wall:.2f}" if ffmpeg else "-"
        beyond = f"{(wall - med[baseline][0]) * 1000:>+18.1f}" if baseline else ""
        print(f"{label:<14}{wall * 1000:>10.1f}{cpu * 1000:>10.1f}{rss / 1024:>14.1f}{ratio_cat:>8}{ratio_ff:>10}"
              f"{beyond}")
    return med


def run_once(argv, out, outputs=(), replace=False):
    # Every command starts from the same state: no output file of its own
    # (freeing an old one is not counted), stdout opened before the clock
    # starts; or, replacing, the file its previous run wrote.
    if replace:
        return run(argv)
    for path in (*outputs, *([out] if out else [])):
        if os.path.exists(path):
            os.unlink(path)
    if out is None:
        return run(argv)
    with open(out, "wb") as f:
        return run(argv, stdout=f)


def make_notes(data, count):
    folder = os.path.join(data, f"notes{count}")
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, f"note{i:05d}.txt") for i in range(count)]
    for i, path in enumerate(paths):
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(f"Note {i}\nThe quick brown fox jumps over the lazy dog.\n0123456789\n")
    listing = os.path.join(data, f"notes{count}.txt")
    with open(listing, "w") as f:
        f.write("".join(p + "\n" for p in paths))
    return paths, listing


def make_shows(data, count, per_show):
    root = os.path.join(data, "shows")
    sources = [os.path.join(data, f"small-source{i}.jpg") for i in range(2)]
    for i, src in enumerate(sources):
        make_jpeg(src, 160, 120, 80, 200 + i)
    folders = []
    for s in range(count):
        folder = os.path.join(root, f"show{s:03d}")
        os.makedirs(folder, exist_ok=True)
        for i in range(per_show):
            image = os.path.join(folder, f"image{i:02d}.jpg")
            if not os.path.exists(image):
                shutil.copyfile(sources[(s + i) % len(sources)], image)
        folders.append(folder)
    return folders


def batch(build, data, rounds):
    """Batch runs against a shell loop of single runs, and batch memory."""
    reelwright = os.path.join(build, "tools", "reelwright")
    inkplate = os.path.join(build, "tools", "inkplate")
    # The cores this process may run on (taskset and cpusets narrow them).
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    notes, notes_list = make_notes(data, 2000)
    folders = make_shows(data, 100, 10)
    out = os.path.join(data, "batch-out")
    loop_pages = ('out=$1; shift; for f; do n=${f##*/}; "$0" -o "$out/${n%.*}.bmp" "$f" >/dev/null || exit 1; done')
    loop_shows = ('out=$1; shift; for d; do "$0" -o "$out/${d##*/}.swf" -k 1 "$d"/*.jpg >/dev/null || exit 1; done')
    sets = [
        ("2,000 text files to BMP pages", [
            ("a: loop", ["sh", "-c", loop_pages, inkplate, out, *notes]),
            ("b: -j 1", [inkplate, "-d", out, "-j", "1", "-q", "--files-from", notes_list]),
            (f"c: -j {cores}", [inkplate, "-d", out, "-j", str(cores), "-q", "--files-from", notes_list]),
        ]),
        ("100 folders of 10 JPEGs to slideshows", [
            ("a: loop", ["sh", "-c", loop_shows, reelwright, out, *folders]),
            ("b: -j 1", [reelwright, "-d", out, "-j", "1", "-q", "-k", "1", "--each", *folders]),
            (f"c: -j {cores}", [reelwright, "-d", out, "-j", str(cores), "-q", "-k", "1", "--each", *folders]),
        ]),
    ]
    for title, commands in sets:
        results = {label: [] for label, _ in commands}
        for r in range(rounds + 1):  # the first round warms the caches, uncounted
            for label, argv in commands:
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                measured = run(argv)
                if r > 0:
                    results[label].append(measured)
        med = {label: statistics.median(m[0] for m in rs) for label, rs in results.items()}
        a, b, c = (med[label] for label, _ in commands)
        print(f"\n{title} (median of {rounds} interleaved rounds, {cores} cores)")
        print(f"{'command':<12}{'wall ms':>10}{'peak RSS MiB':>14}")
        for label, rs in results.items():
            print(f"{label:<12}{med[label] * 1000:>10.1f}{max(m[2] for m in rs) / 1024:>14.1f}")
        print(f"a/c {a / c:.1f}x, b/c {b / c:.2f}x")

    # Memory flat in the number of files: the same batch, as many at once as
    # run (c), over 2,000 and over 20,000 files.
    _, big_list = make_notes(data, 20000)
    peaks = {}
    for count, listing in ((2000, notes_list), (20000, big_list)):
        rss = []
        for _ in range(rounds):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            rss.append(run([inkplate, "-d", out, "-j", str(cores), "-q", "--files-from", listing])[2])
        peaks[count] = statistics.median(rss)
    shutil.rmtree(out, ignore_errors=True)
    print(f"\nPeak RSS of one batch run (median of {rounds}): 2,000 files {peaks[2000] / 1024:.1f} MiB, "
          f"20,000 files {peaks[20000] / 1024:.1f} MiB, ratio {peaks[20000] / peaks[2000]:.3f}")


def pillow_python():
    """A Python that imports PIL: this one, or the system's."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "import PIL"], capture_output=True).returncode == 0:
            return python
    return None


def in_process(build, data, rounds):
    """Text2BMP per call against its floor and Pillow, in one table."""
    bench_bin = os.path.join(build, "bench", "text2bmp_bench")
    if not os.path.exists(bench_bin):
        print("\n(no in-process table: configure with -DRW_BUILD_BENCH=ON)")
        return
    # The page bench/Text2BMPBench.cpp draws.
    text = os.path.join(data, "text2bmp-bench.txt")
    with open(text, "w") as f:
        for line in range(60):
            f.write("".join(chr(ord("!") + (line * 7 + i) % 94) for i in range(80)) + "\n")
    pillow = pillow_python()
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pillow-page.py")
    times = {"floor": [], "Text2BMP": [], "Pillow": []}
    names = {"BM_Floor/real_time": "floor", "BM_Text2BMP/fontHeight:8/real_time": "Text2BMP"}
    for _ in range(rounds):
        out = subprocess.run([bench_bin, "--benchmark_filter=^(BM_Floor|BM_Text2BMP/fontHeight:8)/",
                              "--benchmark_min_time=0.3", "--benchmark_format=json"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b["name"] in names:
                times[names[b["name"]]].append(b["real_time"] / 1000)  # ms to s
        if pillow:
            out = subprocess.run([pillow, script, text, os.path.join(data, "out.pil.bmp"), "640", "480", "8",
                                  "0.5"], check=True, capture_output=True, text=True).stdout
            times["Pillow"].append(float(out))
    floor = statistics.median(times["floor"])
    print(f"\nText2BMP in process, 640 x 480, 60 lines of 80 characters, one path replaced "
          f"(median of {rounds} interleaved rounds)")
    print(f"{'call':<14}{'ms/call':>10}{'calls/s':>10}{'x floor':>10}")
    for label, ts in times.items():
        if not ts:
            print(f"{label:<14}{'-':>10}{'-':>10}{'-':>10}  (no Python with PIL: apt install python3-pil)")
            continue
        t = statistics.median(ts)
        print(f"{label:<14}{t * 1000:>10.3f}{1 / t:>10.0f}{t / floor:>10.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--data", default=None)
    parser.add_argument("--only", choices=["swf", "bmp", "page", "batch"], default=None)
    parser.add_argument("--output", choices=["new", "replace", "both"], default="new")
    parser.add_argument("--before", default=None,
                        help="another reelwright (an earlier build) to time beside this one's")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    data = args.data or os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)
    reelwright = os.path.join(build, "tools", "reelwright")
    inkplate = os.path.join(build, "tools", "inkplate")
    modes = ["new", "replace"] if args.output == "both" else [args.output]

    if args.only in (None, "swf"):
        # Half of each set is stored sideways, for the photo layout to turn.
        sets = [("20 JPEGs of 5 MB", make_set(data, "large-oriented", 20, 1700, 1300, 97)),
                ("200 JPEGs of 53 KB", make_set(data, "small-oriented", 200, 300, 230, 92))]
        for title, images in sets:
            size = sum(os.path.getsize(i) for i in images)
            out = os.path.join(data, "out")
            pattern = os.path.join(os.path.dirname(images[0]), "image%04d.jpg")
            commands = [
                ("cat", ["cat", *images], out + ".cat", ()),
                # The export's slides (what reelwright made before it had
                # layouts) and the photo layout, its default.
                ("rw export", [reelwright, "-o", out + ".swf", "-W", "320", "-H", "240", "-k", "1",
                               "--layout", "export", *images], None, (out + ".swf",)),
                ("rw photo", [reelwright, "-o", out + ".swf", "-W", "320", "-H", "240", "-k", "1",
                              *images], None, (out + ".swf",)),
            ]
            if args.before:
                commands.append(("rw before", [args.before, "-o", out + ".swf", "-W", "320", "-H", "240",
                                               "-k", "1", *images], None, (out + ".swf",)))
            commands += [
                ("ffmpeg", ["ffmpeg", "-v", "error", "-y", "-framerate", "12", "-i", pattern,
                            "-c:v", "copy", "-f", "swf", out + ".ff.swf"], None, (out + ".ff.swf",)),
            ]
            for mode in modes:
                bench(f"{title} ({size / 1e6:.1f} MB in all), {mode} output", commands, args.rounds,
                      mode == "replace")

    text = os.path.join(data, "text80x60.txt")
    with open(text, "w") as f:
        for i in range(60):
            f.write((f"{i:02d} " + "The quick brown fox jumps over the lazy dog. " * 2)[:80] + "\n")
    if args.only in (None, "bmp") and os.path.exists(inkplate):
        out = os.path.join(data, "out")
        # fontconfig's own start-up and lookup of the face, which inkplate
        # does too: the floor of the process.
        commands = [
            ("fc-match", ["fc-match", "Courier New:bold"], None, ()),
            ("inkplate", [inkplate, "-o", out + ".bmp", "-W", "640", "-H", "480", "-f", "8", text],
             None, (out + ".bmp",)),
            ("imagemagick", ["convert", "-size", "640x480", "xc:white", "-font", "Liberation-Mono-Bold",
                             "-pointsize", "8", "-fill", "black", "-annotate", "+1+8", open(text).read(),
                             "BMP3:" + out + ".im.bmp"], None, (out + ".im.bmp",)),
        ]
        if shutil.which("pbmtext"):
            commands.append(("pbmtext", ["sh", "-c", f"pbmtext -builtin fixed < {text}"], out + ".pbm", ()))
        for mode in modes:
            bench(f"60 lines of 80 characters to a 640 x 480 BMP, {mode} output", commands, args.rounds,
                  mode == "replace", baseline="fc-match")

    if args.only in (None, "page"):
        in_process(build, data, args.rounds)

    if args.only in (None, "batch"):
        batch(build, data, args.rounds)


if __name__ == "__main__":
    main()
