"""JPEG images to an uncompressed SWF (version 3) slideshow, as the
``reelwright`` command makes it: each image a slide above the last, its
bytes embedded unchanged.

>>> import reelwright
>>> swf = reelwright.jpegs_to_swf(["slide1.jpg", "slide2.jpg"])  # doctest: +SKIP
"""

from __future__ import annotations

import os
from typing import Iterable, List, Optional, Sequence, Tuple, Union

from . import _reelwright
from ._reelwright import ReelwrightWarning

__all__ = ["jpegs_to_swf", "ReelwrightWarning", "LAYOUTS", "__version__"]
__version__: str = _reelwright.VERSION

#: How a slide shows its image. "photo": each photo upright by its Exif
#: orientation, fitted whole and centred on the stage, turned about its own
#: centre; "export": as the library's export JPEGtoSWF composes it, every
#: slide a rectangle of the stage's size with the image at its top-left
#: corner, turned about the stage's corner.
LAYOUTS = ("photo", "export")

Path = Union[str, "os.PathLike[str]", "os.PathLike[bytes]"]
Image = Union[Path, bytes]


def jpegs_to_swf(
    images: Iterable[Image],
    *,
    width: Optional[int] = None,
    height: Optional[int] = None,
    frame_rate: int = 12,
    frames_per_image: int = 12,
    angles: Union[Sequence[float], "os.PathLike[str]", "os.PathLike[bytes]", None] = None,
    layout: str = "photo",
    output: Optional[Union[Path, bytes]] = None,
) -> bytes:
    """Makes one slideshow of the JPEG images and returns the SWF file's bytes.

    ``images`` are JPEG files (paths: ``str`` or ``os.PathLike``) or JPEG
    images as ``bytes``, in the order they show, at most 21,844. Each must be
    a baseline or progressive JPEG.

    ``width`` and ``height`` are the stage's, 1 to 1,000,000 pixels (default:
    the first image's size, upright in the photo layout; 320 x 240 where its
    header leaves a side open); ``frame_rate`` is in frames per
    second, 1 to 255; each image is shown for ``frames_per_image`` frames,
    0 to 65,535 (at most 65,535 frames in all). ``angles`` turns each slide
    by that many degrees: a sequence of numbers, one per image (an image
    without one gets 0), or an angle list file, read as the library reads
    it. ``layout`` is how a slide shows its image (see ``LAYOUTS``). With
    ``output``, the SWF file is also written there, replacing what is there
    whole or not at all.

    Raises ``FileNotFoundError`` for an image that is not there,
    ``ValueError`` for an image that is not such a JPEG (a PNG, say), a value
    out of range or a show past the format's limits, ``OSError`` for a file
    that cannot be read or written. What players may not show as given (a
    CMYK JPEG, one without its end-of-image marker, an angle list that does
    not fit the images, no frames) is made all the same, with a
    ``ReelwrightWarning``. The GIL is released while composing.
    """
    if isinstance(images, (str, bytes, os.PathLike)):
        raise TypeError("images must be a sequence of paths or bytes, not one image")
    pairs: List[Tuple[bool, bytes]] = []
    for image in images:
        if isinstance(image, (bytes, bytearray, memoryview)):
            pairs.append((False, bytes(image)))
        elif isinstance(image, (str, os.PathLike)):
            pairs.append((True, os.fsencode(image)))
        else:
            raise TypeError(f"an image must be a path or bytes, not {type(image).__name__}")
    angle_values: Optional[List[float]] = None
    angle_list: Optional[bytes] = None
    if isinstance(angles, (str, bytes, os.PathLike)):
        angle_list = os.fsencode(angles)
    elif angles is not None:
        angle_values = [float(angle) for angle in angles]
    if not isinstance(layout, str):
        raise TypeError(f"layout must be a str, not {type(layout).__name__}")
    return _reelwright.compose(
        pairs,
        _whole(width, "width", optional=True),
        _whole(height, "height", optional=True),
        _whole(frame_rate, "frame_rate"),
        _whole(frames_per_image, "frames_per_image"),
        angle_values,
        angle_list,
        layout,
        None if output is None else os.fsencode(output),
    )


def _whole(value, name: str, optional: bool = False):
    if value is None and optional:
        return None
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    return value
