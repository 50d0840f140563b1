"""Text pages drawn in bold Courier New onto a white 24-bit BMP, as the
``inkplate`` command draws them.

>>> import inkplate
>>> bmp = inkplate.text_to_bmp("Hello, world", width=320, height=40)
>>> bmp[:2]
b'BM'
"""

from __future__ import annotations

import os
from typing import Optional, Union

from . import _inkplate
from ._inkplate import InkplateWarning

__all__ = ["text_to_bmp", "InkplateWarning", "DIRECTIONS", "__version__"]
__version__: str = _inkplate.VERSION

#: The directions a line's paragraph may take: "auto", each line's own (by
#: its first strong character); "ltr", left to right, as the library's
#: export draws; "rtl", right to left against the right edge.
DIRECTIONS = ("auto", "ltr", "rtl")

Text = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def text_to_bmp(
    text: Text,
    *,
    width: int = 640,
    height: int = 480,
    font_height: int = 16,
    direction: str = "auto",
    output: Optional[Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]] = None,
) -> bytes:
    """Draws up to 60 lines of text and returns the BMP file's bytes.

    ``text`` is the text itself (a ``str``), the bytes of a text file
    (``bytes``: read as the library reads a file, UTF-8 when valid, else
    Windows-1252, UTF-16 after its byte-order mark), or a text file
    (an ``os.PathLike`` such as ``pathlib.Path``). Line k starts at pixel
    (1, 1 + k x font_height); text past the edges is cut off.

    ``width`` and ``height`` are the bitmap's, 1 to 16384 (the pixels may take
    at most 256 MiB); ``font_height`` is the character cell's height and the
    distance from one line to the next, 1 to 4096. ``direction`` is the
    paragraph direction (see ``DIRECTIONS``). With ``output``, the BMP file
    is also written there, replacing what is there whole or not at all.

    Raises ``FileNotFoundError`` for a text file that is not there,
    ``ValueError`` for a value out of range or an output that would replace
    the text file, ``OSError`` for a file that cannot be read or written,
    ``RuntimeError`` when the drawing face is not installed. What the page
    does not show as written (characters no installed font draws, lines
    past the 60th, below the bitmap or cut at its edge, binary data) is
    drawn as the library draws it, with an ``InkplateWarning``. The GIL is
    released while drawing.
    """
    if isinstance(text, str):
        data, is_path = text.encode("utf-8"), False
    elif isinstance(text, (bytes, bytearray, memoryview)):
        data, is_path = bytes(text), False
    elif isinstance(text, os.PathLike):
        data, is_path = os.fsencode(text), True
    else:
        raise TypeError(f"text must be str, bytes or os.PathLike, not {type(text).__name__}")
    return _inkplate.draw(
        data,
        is_path,
        _whole(width, "width"),
        _whole(height, "height"),
        _whole(font_height, "font_height"),
        _choice(direction, "direction"),
        None if output is None else os.fsencode(output),
    )


def _whole(value: int, name: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    return value


def _choice(value: str, name: str) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str, not {type(value).__name__}")
    return value
