#!/usr/bin/env python3
"""Text2BMP's in-process benchmarks (bench/text2bmp_bench) of this tree and of
an earlier revision, from one run: both built from the same benchmark source
(this tree's bench/Text2BMPBench.cpp, which calls the export only), run in
turn, round after round (each first in every other round), on the same
machine with the same fonts.

Prints per row the median CPU time a call of each and their ratio, and
each side's shaped page of five scripts (BM_Text2BMPMixed) against its
ASCII page (BM_Text2BMP/16) in CPU time.

Usage: bench/text-before-after.py BASE_REV [--rounds N] [--filter REGEX]
Builds into build-bench (this tree) and build-bench-base (BASE_REV's tree,
unpacked by git archive into build-bench-base/src).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(source, folder):
    subprocess.run(["cmake", "-S", source, "-B", folder, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DRW_BUILD_BENCH=ON", "-DRW_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "-j3", "--target", "text2bmp_bench"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(folder, "bench", "text2bmp_bench")


def run(program, pattern):
    out = subprocess.run([program, f"--benchmark_filter={pattern}", "--benchmark_format=json",
                          "--benchmark_min_time=0.3"], check=True, capture_output=True, text=True).stdout
    return {b["name"].removesuffix("/real_time"): b["cpu_time"] for b in json.loads(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("base")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--filter", default="BM_Text2BMP(Cjk|Arabic|Devanagari|Mixed|Worst)?(/|$)")
    args = parser.parse_args()

    base_source = os.path.join(ROOT, "build-bench-base", "src")
    shutil.rmtree(base_source, ignore_errors=True)
    os.makedirs(base_source)
    archive = subprocess.run(["git", "-C", ROOT, "archive", args.base], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", base_source], input=archive, check=True)
    shutil.copy(os.path.join(ROOT, "bench", "Text2BMPBench.cpp"), os.path.join(base_source, "bench"))
    sides = {"before": build(base_source, os.path.join(ROOT, "build-bench-base", "build")),
             "after": build(ROOT, os.path.join(ROOT, "build-bench"))}

    times = {side: {} for side in sides}
    for round in range(args.rounds):
        # Each goes first in every other round: the second of two runs in a
        # row was measured slower.
        order = list(sides) if round % 2 == 0 else list(reversed(list(sides)))
        for side in order:
            for name, cpu in run(sides[side], args.filter).items():
                times[side].setdefault(name, []).append(cpu)
    median = {side: {name: statistics.median(v) for name, v in rows.items()} for side, rows in times.items()}

    print(f"Text2BMP, CPU ms a call, median of {args.rounds} rounds; before = {args.base}")
    print(f"{'row':<34}{'before':>10}{'after':>10}{'after/before':>14}")
    for name in median["after"]:
        before, after = median["before"].get(name), median["after"][name]
        ratio = f"{after / before:.3f}" if before else "-"
        print(f"{name:<34}{before or 0:>10.2f}{after:>10.2f}{ratio:>14}")
    for side in sides:
        rows = median[side]
        if "BM_Text2BMPMixed/fontHeight:16" in rows and "BM_Text2BMP/fontHeight:16" in rows:
            print(f"{side}: five-script page / ASCII page (height 16): "
                  f"{rows['BM_Text2BMPMixed/fontHeight:16'] / rows['BM_Text2BMP/fontHeight:16']:.2f}x")


if __name__ == "__main__":
    sys.exit(main())
