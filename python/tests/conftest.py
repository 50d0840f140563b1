"""What the package's tests share: the project's examples and the hosts that
the package's files are compared with (RW_HOSTS: the folder holding the
inkplate and reelwright commands, as scripts/run-python-tests sets it)."""

import os
import pathlib
import subprocess
import threading
import time

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = pathlib.Path(os.environ.get("RW_EXAMPLES", SOURCE / "examples"))


@pytest.fixture(scope="session")
def examples() -> pathlib.Path:
    assert (EXAMPLES / "sample.txt").is_file(), f"no examples at {EXAMPLES} (set RW_EXAMPLES)"
    return EXAMPLES


class Hosts:
    """Runs a host and gives back the file it wrote."""

    def __init__(self, folder: pathlib.Path, work: pathlib.Path) -> None:
        self.folder = folder
        self.work = work
        self.runs = 0

    def make(self, host: str, *args: str) -> bytes:
        return self.run(host, *args)[0]

    def run(self, host: str, *args: str):
        """The file the host wrote, and its warnings (without "HOST: warning: ")."""
        self.runs += 1
        out = self.work / f"host-{self.runs}"
        done = subprocess.run([str(self.folder / host), "-o", str(out), *args], check=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        prefix = f"{host}: warning: "
        return out.read_bytes(), [line[len(prefix):] for line in done.stderr.splitlines()
                                  if line.startswith(prefix)]


@pytest.fixture
def hosts(tmp_path: pathlib.Path) -> Hosts:
    folder = os.environ.get("RW_HOSTS")
    assert folder, "set RW_HOSTS to the folder of the inkplate and reelwright commands"
    return Hosts(pathlib.Path(folder), tmp_path)


def assert_runs_beside(call) -> None:
    """Calls call on a thread of its own while this one counts: with the GIL
    held all through the call, this thread would stand still for all of it."""
    span = {}

    def run():
        span["start"] = time.perf_counter()
        call()
        span["end"] = time.perf_counter()

    ticks = []
    thread = threading.Thread(target=run)
    thread.start()
    while thread.is_alive():
        ticks.append(time.perf_counter())
    thread.join()
    inside = [t for t in ticks if span["start"] <= t <= span["end"]]
    edges = [span["start"], *inside, span["end"]]
    longest = max(b - a for a, b in zip(edges, edges[1:]))
    assert longest < 0.5 * (span["end"] - span["start"])


def jpeg_header(components: int) -> bytes:
    """A JPEG's markers up to its baseline frame header: 8 x 8 pixels of the
    given number of components, as the header walk reads them."""
    sof = bytes([8, 0, 8, 0, 8, components]) + b"".join(bytes([i + 1, 0x11, 0]) for i in range(components))
    return b"\xff\xd8\xff\xc0" + (len(sof) + 2).to_bytes(2, "big") + sof + b"\xff\xd9"
