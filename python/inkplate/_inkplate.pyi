from typing import Optional

VERSION: str
MAX_SIDE: int
MAX_FONT_HEIGHT: int
MAX_LINES: int

class InkplateWarning(UserWarning): ...

def draw(
    text: bytes,
    is_path: bool,
    width: int,
    height: int,
    font_height: int,
    direction: str,
    output: Optional[bytes],
) -> bytes: ...
