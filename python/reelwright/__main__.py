"""python -m reelwright: JPEG files to an SWF slideshow, through jpegs_to_swf."""

from __future__ import annotations

import argparse
import sys
import warnings
from typing import List, Optional

import reelwright


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m reelwright",
        description="Writes one SWF slideshow that shows each JPEG in turn, each slide above "
        "the last.",
    )
    parser.add_argument("images", nargs="+", help="the JPEG files, in the order they show")
    parser.add_argument("-o", "--output", required=True, help="the SWF file to write (replaced if it exists)")
    parser.add_argument("-a", "--angles", help="a list of rotation angles in degrees, one line per image")
    parser.add_argument("-W", "--width", type=int, help="stage width (default: the first JPEG's, else 320)")
    parser.add_argument("-H", "--height", type=int, help="stage height (default: the first JPEG's, else 240)")
    parser.add_argument("-r", "--rate", type=int, default=12, help="frames per second (default: 12)")
    parser.add_argument("-k", "--frames", type=int, default=12, help="frames each image is shown (default: 12)")
    parser.add_argument("--layout", default="photo", choices=reelwright.LAYOUTS,
                        help="how each image is put on the stage (default: photo)")
    args = parser.parse_args(argv)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always", reelwright.ReelwrightWarning)
        try:
            swf = reelwright.jpegs_to_swf(args.images, width=args.width, height=args.height,
                                          frame_rate=args.rate, frames_per_image=args.frames,
                                          angles=args.angles, layout=args.layout,
                                          output=args.output)
        except (OSError, ValueError) as error:
            _say_warnings(caught)
            print(f"reelwright: {error}", file=sys.stderr)
            return 1
    _say_warnings(caught)
    print(f"reelwright: {args.output}: {len(args.images)} "
          f"{'image' if len(args.images) == 1 else 'images'}, {len(swf)} bytes")
    return 0


def _say_warnings(caught: List[warnings.WarningMessage]) -> None:
    for warning in caught:
        print(f"reelwright: warning: {warning.message}", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
