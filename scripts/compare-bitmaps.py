#!/usr/bin/env python3
"""Compares the BMP files that two builds drew from the same text.

  compare-bitmaps.py LINUX_DIR WINDOWS_DIR NAME...

For each NAME.bmp: the 54 header bytes must be identical. The drawing is
then compared line by line: line k of the text lies in the band of rows
1 + k * fontHeight to 1 + (k + 1) * fontHeight (the font height is read
from the name's case in scripts/run-windows, passed as NAME:FONT or taken as
the whole bitmap when absent). In each band the ink (every pixel that is
not white) must be present on both sides or on neither, and its bounding
boxes must agree within 2 pixels on every side. Over a monospaced line the
box's right edge is the sum of the advances, so equal advances show as equal
right edges. Prints the figures per file and in total; exits 1 on a
difference beyond the tolerance.
"""
import struct
import sys

TOLERANCE = 2


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    return data, width, height, stride


def ink_box(data, width, height, stride, top, bottom):
    """Bounding box (left, top, right, bottom; inclusive) of the ink in rows
    [top, bottom) counted from the top, or None."""
    box = None
    for y in range(max(top, 0), min(bottom, height)):
        row = 54 + (height - 1 - y) * stride
        pixels = data[row:row + width * 3]
        stripped = pixels.rstrip(b"\xff")
        if not stripped:
            continue
        left_bytes = len(pixels) - len(pixels.lstrip(b"\xff"))
        left = left_bytes // 3
        right = (len(stripped) - 1) // 3
        if box is None:
            box = [left, y, right, y]
        else:
            box = [min(box[0], left), min(box[1], y), max(box[2], right), y]
    return box


def main():
    linux_dir, windows_dir, *cases = sys.argv[1:]
    failed = False
    total_lines = total_inked = worst = 0
    total_pixels = total_diff = 0
    for case in cases:
        name, _, font = case.partition(":")
        a, width, height, stride = read_bmp(f"{linux_dir}/{name}.bmp")
        b, wb, hb, _ = read_bmp(f"{windows_dir}/{name}.bmp")
        if a[:54] != b[:54] or len(a) != len(b):
            print(f"compare-bitmaps: {name}.bmp: the headers or sizes differ")
            failed = True
            continue
        step = int(font) if font else height
        lines = []
        y = 1 if font else 0
        while y < height and len(lines) < 60:
            lines.append((y, y + step))
            y += step
        diff = sum(1 for i in range(54, len(a)) if a[i] != b[i])
        total_pixels += len(a) - 54
        total_diff += diff
        inked = case_worst = 0
        for k, (top, bottom) in enumerate(lines):
            box_a = ink_box(a, width, height, stride, top, bottom)
            box_b = ink_box(b, width, height, stride, top, bottom)
            if (box_a is None) != (box_b is None):
                side = "Linux" if box_a else "Windows"
                print(f"compare-bitmaps: {name}.bmp line {k}: inked on {side} only")
                failed = True
                continue
            if box_a is None:
                continue
            inked += 1
            delta = max(abs(p - q) for p, q in zip(box_a, box_b))
            case_worst = max(case_worst, delta)
            if delta > TOLERANCE:
                print(f"compare-bitmaps: {name}.bmp line {k}: ink box {box_a} on Linux, {box_b} on Windows")
                failed = True
        total_lines += len(lines)
        total_inked += inked
        worst = max(worst, case_worst)
        print(f"compare-bitmaps: {name}.bmp: headers identical; {len(lines)} line bands, {inked} inked "
              f"on both sides, ink boxes within {case_worst} px; "
              f"{diff} of {len(a) - 54} pixel bytes differ ({100.0 * diff / max(len(a) - 54, 1):.2f} %)")
    print(f"compare-bitmaps: total: {len(cases)} bitmaps, {total_lines} line bands, {total_inked} inked on "
          f"both sides, largest ink-box difference {worst} px (tolerance {TOLERANCE}); "
          f"{100.0 * total_diff / max(total_pixels, 1):.2f} % of pixel bytes differ")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
