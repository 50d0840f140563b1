#!/usr/bin/env python3
"""Pillow's ImageDraw.text drawing the page that Text2BMP draws, in process.

Draws the lines of TEXT (at most 60) in the face that fontconfig gives for
"Courier New:bold", one cell of FONT_HEIGHT pixels apart from (1, 1), onto a
white WIDTH x HEIGHT page, and saves it as a 24-bit BMP that replaces OUT
(written beside it, then renamed over it), again and again for at least
SECONDS. Prints the seconds per page.
Usage: pillow-page.py TEXT OUT WIDTH HEIGHT FONT_HEIGHT SECONDS
"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont


def face(cell):
    """The face at the largest size whose ascent and descent fit the cell."""
    path = subprocess.run(["fc-match", "-f", "%{file}", "Courier New:bold"], check=True,
                          capture_output=True, text=True).stdout
    size = cell
    while size > 1:
        font = ImageFont.truetype(path, size)
        ascent, descent = font.getmetrics()
        if ascent + descent <= cell:
            return font
        size -= 1
    return ImageFont.truetype(path, 1)


def main():
    text, out, width, height, cell, seconds = sys.argv[1:7]
    width, height, cell, seconds = int(width), int(height), int(cell), float(seconds)
    with open(text, encoding="latin-1") as f:
        lines = f.read().splitlines()[:60]
    font = face(cell)
    temp = out + ".new"
    pages = 0
    start = time.perf_counter()
    while True:
        page = Image.new("RGB", (width, height), "white")
        draw = ImageDraw.Draw(page)
        for k, line in enumerate(lines):
            draw.text((1, 1 + k * cell), line, font=font, fill="black")
        page.save(temp, "BMP")
        os.replace(temp, out)
        pages += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            break
    print(elapsed / pages)


if __name__ == "__main__":
    main()
