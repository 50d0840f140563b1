#!/usr/bin/env bash
# Times the whole inkplate process (start, font lookup, drawing, writing) on
# 60 lines of 80 characters into a 640 x 480 bitmap, with hyperfine.
# Usage: bench/inkplate-cli.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target inkplate >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((line = 0; line < 60; line++)); do
  printf 'Line %02d: the quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGH\n' "$line"
done >"$work/text.txt"

for height in 8 16; do
  hyperfine --warmup 5 --min-runs 50 -N \
    --command-name "inkplate 640x480, 60 lines, font height $height" \
    "$build/tools/inkplate -o $work/out.bmp -f $height $work/text.txt"
done
