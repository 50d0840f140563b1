from typing import List, Optional, Tuple

VERSION: str
MAX_IMAGES: int
MAX_FRAMES: int
MAX_STAGE_PIXELS: int

class ReelwrightWarning(UserWarning): ...

def compose(
    images: List[Tuple[bool, bytes]],
    width: Optional[int],
    height: Optional[int],
    frame_rate: int,
    frames_per_image: int,
    angles: Optional[List[float]],
    angle_list: Optional[bytes],
    layout: str,
    output: Optional[bytes],
) -> bytes: ...
