#!/usr/bin/env python3
"""The order of system calls that keeps an output whole across a power cut,
read from strace for both exports and both hosts: replacing a file, the new
file's data are synced (fdatasync of its descriptor) before it takes the
name, and a file made unnamed before it takes any name (the commit name
beside the output, for the exchange), so that the commit name lives only
for the calls of the exchange; a new output is not synced; with --sync the output and its folder are
synced (fsync) after it has its name.

Usage: sync-trace-test.py BUILD_DIR SOURCE_DIR
Exits 77 (skipped) when strace is missing or cannot trace here (ptrace
refused), 1 on a failed case.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CALLS = "openat,open,creat,close,fdatasync,fsync,linkat,link,rename,renameat,renameat2"

build, source = sys.argv[1], sys.argv[2]
strace = shutil.which("strace")
if strace is None:
    print("SKIP: strace is not installed")
    sys.exit(SKIP)
probe = subprocess.run([strace, "-f", "-o", os.devnull, "true"], capture_output=True, text=True)
if probe.returncode != 0:
    print("SKIP: strace cannot trace here: " + probe.stderr.strip())
    sys.exit(SKIP)

CALL = re.compile(r"^(?P<pid>\d+)\s+(?P<name>\w+)\((?P<args>.*)\)\s+=\s+(?P<result>-?\d+)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def calls(trace):
    """The finished calls of a strace -f file, in order: (name, args, result).
    A call that another thread interrupted is joined with its resumption."""
    pending = {}
    for line in open(trace, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        pid = line.split(None, 1)[0] if line else ""
        if line.endswith("<unfinished ...>"):
            pending[pid] = line[: -len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
        if resumed:
            line = pending.pop(resumed.group(1), "") + resumed.group(2)
        match = CALL.match(line)
        if match:
            yield match.group("name"), match.group("args"), int(match.group("result"))


def events(trace, output):
    """What happens to the output, in order: ("datasync" | "fsync", what the
    descriptor names: "new", "output" or "folder"), ("named aside",) when an
    unnamed new file takes a name beside the output, and ("named",) when a
    file takes the output's name."""
    folder, name = os.path.split(output)
    new_prefix = "." + name + ".new."
    open_files = {}  # descriptor -> "new", "output", "folder" or another path
    found = []
    for call, args, result in calls(trace):
        strings = STRING.findall(args)
        if call in ("openat", "open", "creat") and result >= 0:
            path = strings[0] if strings else ""
            if "O_TMPFILE" in args or os.path.basename(path).startswith(new_prefix):
                open_files[result] = "new"
            elif path == output:
                open_files[result] = "output"
            elif path == folder and "O_DIRECTORY" in args:
                open_files[result] = "folder"
            else:
                open_files[result] = path
        elif call == "close":
            open_files.pop(int(args.strip()), None)
        elif call in ("fdatasync", "fsync") and result == 0:
            # Syncs of other files (a font cache, say) are none of this test's.
            what = open_files.get(int(args.strip()))
            if what in ("new", "output", "folder"):
                found.append(("datasync" if call == "fdatasync" else "fsync", what))
        elif call in ("linkat", "link", "rename", "renameat", "renameat2") and result == 0:
            if strings and strings[-1] == output:
                found.append(("named",))
            elif call == "linkat" and strings and os.path.basename(strings[-1]).startswith(new_prefix):
                found.append(("named aside",))
    return found


# LeakSanitizer (sanitizer builds) stops the process with ptrace at exit,
# which a traced process cannot have: leaks are other suites' business.
ENV = dict(os.environ, ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"))


def run(argv, traced, trace):
    command = [strace, "-f", "-qq", "-s", "4096", "-e", "trace=" + CALLS, "-o", trace] + argv
    done = subprocess.run(command if traced else argv, capture_output=True, text=True, env=ENV)
    if done.returncode != 0:
        raise RuntimeError(" ".join(argv) + " failed: " + done.stderr.strip())


work = tempfile.mkdtemp(prefix="sync-trace-")
jpeg = os.path.join(source, "tests", "fixtures", "red.jpg")
text = os.path.join(work, "page.txt")
with open(text, "w", encoding="utf-8") as f:
    f.write("old or new\n")
images = os.path.join(work, "images.txt")
with open(images, "w", encoding="utf-8") as f:
    f.write(jpeg + "\n")
export_once = os.path.join(build, "tests", "export_once")
reelwright = os.path.join(build, "tools", "reelwright")
inkplate = os.path.join(build, "tools", "inkplate")

# Who writes, with which arguments (OUTPUT stands for the output's path).
WRITERS = {
    "JPEGtoSWF": [export_once, "swf", "OUTPUT", images],
    "Text2BMP": [export_once, "bmp", "OUTPUT", text],
    "reelwright": [reelwright, "-o", "OUTPUT", jpeg],
    "inkplate": [inkplate, "-o", "OUTPUT", text],
    "reelwright --sync": [reelwright, "--sync", "-o", "OUTPUT", jpeg],
    "inkplate --sync": [inkplate, "--sync", "-o", "OUTPUT", text],
}
DATA_SYNC = [("datasync", "new"), ("named aside",), ("named",)]
AFTER_SYNC = [("fsync", "output"), ("fsync", "folder")]
# (writer, an output there before, the events expected, in order)
CASES = [
    (writer, replacing, (DATA_SYNC if replacing else [("named",)]) + (AFTER_SYNC if "--sync" in writer else []))
    for writer in WRITERS
    for replacing in (True, False)
]

failures = 0
for writer, replacing, expected in CASES:
    case = writer + (" replacing a file" if replacing else " to a new name")
    output = os.path.join(work, "out")
    if os.path.exists(output):
        os.remove(output)
    argv = [output if arg == "OUTPUT" else arg for arg in WRITERS[writer]]
    trace = os.path.join(work, "trace")
    try:
        if replacing:
            run(argv, False, trace)
        before = os.stat(output) if replacing else None
        run(argv, True, trace)
    except RuntimeError as error:
        print("FAIL: " + case + ": " + str(error))
        failures += 1
        continue
    seen = events(trace, output)
    if not any("O_TMPFILE" in args for _, args, _ in calls(trace)):
        # Named from the start where the folder takes no unnamed file.
        expected = [event for event in expected if event != ("named aside",)]
    after = os.stat(output)
    if before is not None and (before.st_ino, before.st_dev) == (after.st_ino, after.st_dev):
        seen.append(("the old file is still there",))
    if seen != expected:
        print("FAIL: " + case + ": " + repr(seen) + ", not " + repr(expected))
        failures += 1
    else:
        print("ok: " + case + ": " + ", then ".join(" ".join(event) for event in seen))
shutil.rmtree(work)
sys.exit(1 if failures else 0)
