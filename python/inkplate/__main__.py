"""python -m inkplate: a text file to a BMP file, through text_to_bmp."""

from __future__ import annotations

import argparse
import pathlib
import sys
import warnings
from typing import List, Optional

import inkplate


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m inkplate",
        description="Draws the first 60 lines of a text file in bold Courier New, black on "
        "white, into a 24-bit BMP file.",
    )
    parser.add_argument("text", help="the text file (- for standard input)")
    parser.add_argument("-o", "--output", required=True, help="the BMP file to write (replaced if it exists)")
    parser.add_argument("-W", "--width", type=int, default=640, help="bitmap width (default: 640)")
    parser.add_argument("-H", "--height", type=int, default=480, help="bitmap height (default: 480)")
    parser.add_argument("-f", "--font-height", type=int, default=16, help="font height (default: 16)")
    parser.add_argument("--direction", default="auto", choices=inkplate.DIRECTIONS,
                        help="the direction of each line: auto (by its first strong character), "
                        "ltr or rtl (default: auto)")
    args = parser.parse_args(argv)
    text = sys.stdin.buffer.read() if args.text == "-" else pathlib.Path(args.text)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always", inkplate.InkplateWarning)
        try:
            bmp = inkplate.text_to_bmp(text, width=args.width, height=args.height,
                                       font_height=args.font_height, direction=args.direction,
                                       output=args.output)
        except (OSError, ValueError, RuntimeError) as error:
            _say_warnings(caught)
            print(f"inkplate: {error}", file=sys.stderr)
            return 1
    _say_warnings(caught)
    print(f"inkplate: {args.output}: {args.width}x{args.height}, font height {args.font_height}, "
          f"{len(bmp)} bytes")
    return 0


def _say_warnings(caught: List[warnings.WarningMessage]) -> None:
    for warning in caught:
        print(f"inkplate: warning: {warning.message}", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
