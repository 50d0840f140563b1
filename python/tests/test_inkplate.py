import pathlib
import subprocess
import sys
import threading
import warnings

import pytest

import inkplate
from conftest import SOURCE, assert_runs_beside


def test_the_installed_package_is_tested():
    folder = pathlib.Path(inkplate.__file__).parent
    assert folder != SOURCE / "python" / "inkplate"
    assert pathlib.Path(inkplate._inkplate.__file__).parent == folder
    assert (folder / "py.typed").is_file() and (folder / "_inkplate.pyi").is_file()
    assert "font_height" in inkplate.text_to_bmp.__doc__


# (example, keyword arguments, the same as host options)
PAGES = [
    ("sample.txt", {}, []),
    ("sample.txt", {"width": 640, "height": 360}, ["-W", "640", "-H", "360"]),
    ("scripts.txt", {"width": 640, "height": 136}, ["-W", "640", "-H", "136"]),
    ("sample.txt", {"width": 97, "height": 301, "font_height": 21}, ["-W", "97", "-H", "301", "-f", "21"]),
    ("scripts.txt", {"width": 640, "height": 136, "direction": "ltr"}, ["-W", "640", "-H", "136", "--direction", "ltr"]),
    ("scripts.txt", {"width": 640, "height": 136, "direction": "rtl"}, ["-W", "640", "-H", "136", "--direction", "rtl"]),
]


@pytest.mark.filterwarnings("ignore::inkplate.InkplateWarning")  # in a test of their own
@pytest.mark.parametrize("name, options, host_options", PAGES)
def test_pages_are_the_hosts(examples, hosts, name, options, host_options):
    path = examples / name
    expected = hosts.make("inkplate", *host_options, str(path))
    assert inkplate.text_to_bmp(path, **options) == expected
    assert inkplate.text_to_bmp(path.read_bytes(), **options) == expected
    # The examples are UTF-8: the text itself draws as its file does.
    assert inkplate.text_to_bmp(path.read_text("utf-8"), **options) == expected


def test_bytes_are_read_as_a_file_is(hosts, tmp_path):
    # Windows-1252 (not UTF-8), CR LF line ends, a tab and a UTF-16 file.
    for data in (b"caf\xe9 \x80\r\nline\ttwo\r\n", "\ufeffUTF-16 page\nline 2".encode("utf-16-le")):
        text = tmp_path / "page.txt"
        text.write_bytes(data)
        assert inkplate.text_to_bmp(data) == hosts.make("inkplate", str(text))


def test_the_output_is_written_and_replaced(examples, tmp_path):
    out = tmp_path / "page.bmp"
    out.write_bytes(b"old")
    bmp = inkplate.text_to_bmp("Hello", width=64, height=20, output=out)
    assert out.read_bytes() == bmp
    assert bmp[:2] == b"BM" and len(bmp) == 54 + 64 * 3 * 20
    assert inkplate.text_to_bmp("Hello", width=64, height=20, output=str(out).encode()) == bmp


def test_errors_in_the_hosts_words(tmp_path):
    text = tmp_path / "page.txt"
    text.write_text("the text")
    cases = [
        ({"text": tmp_path / "missing.txt"}, FileNotFoundError,
         f"cannot read {tmp_path / 'missing.txt'}: No such file or directory"),
        ({"width": 0}, ValueError, "invalid value 0 for width: a whole number from 1 to 16384"),
        ({"height": 16385}, ValueError, "invalid value 16385 for height: a whole number from 1 to 16384"),
        ({"font_height": 4097}, ValueError, "invalid value 4097 for font_height: a whole number from 1 to 4096"),
        ({"width": 16384, "height": 16384}, ValueError,
         "a 16384x16384 bitmap would take more than 256 MiB: make it smaller"),
        ({"direction": "sideways"}, ValueError, "invalid value 'sideways' for direction: one of auto, ltr and rtl"),
        ({"text": text, "output": text}, ValueError,
         f"the output file would replace the text file {text}"),
        ({"output": tmp_path}, OSError, f"cannot write {tmp_path}: is a directory"),
        ({"output": tmp_path / "no" / "page.bmp"}, OSError, f"cannot write {tmp_path / 'no' / 'page.bmp'}"),
    ]
    for arguments, error, words in cases:
        arguments = {"text": "x", **arguments}
        with pytest.raises(error) as raised:
            inkplate.text_to_bmp(arguments.pop("text"), **arguments)
        assert str(raised.value).startswith(words), arguments
    assert text.read_text() == "the text"


@pytest.mark.parametrize("text, error", [(1, TypeError), (["a"], TypeError)])
def test_what_is_no_text(text, error):
    with pytest.raises(error):
        inkplate.text_to_bmp(text)
    with pytest.raises(TypeError):
        inkplate.text_to_bmp("x", width=1.5)


# (text, options as the call and the host take them, how many warnings)
WARNED = [
    ("a\0b\x01\x02\x03", {}, 1),                   # binary data
    ("rare \U0010FFFD", {}, 1),                       # no font draws it
    ("line\n" * 70, {}, 1),                           # past the 60th line
    ("a\nb\nc\n", {"height": 20}, 1),                 # below the bitmap
    ("x" * 20, {"width": 40}, 1),                      # cut at its edge
    ("\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\n" * 70, {"height": 20}, 2),  # two at once
]


@pytest.mark.parametrize("text, options, count", WARNED)
def test_warnings_in_the_hosts_words(hosts, tmp_path, text, options, count):
    path = tmp_path / "page.txt"
    path.write_text(text, "utf-8")
    host_options = {"width": "-W", "height": "-H"}
    expected, said = hosts.run("inkplate", *[v for k, n in options.items() for v in (host_options[k], str(n))],
                               str(path))
    assert len(said) >= count
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert inkplate.text_to_bmp(path, **options) == expected
    assert [str(w.message) for w in caught] == said
    assert all(w.category is inkplate.InkplateWarning and w.filename == __file__ for w in caught)
    assert issubclass(inkplate.InkplateWarning, UserWarning)
    # Text given as such is named so.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        inkplate.text_to_bmp(text, **options)
    assert [str(w.message) for w in caught] == [w.replace(str(path), "the text", 1) for w in said]


def test_warnings_as_errors_stop_the_call(tmp_path):
    with warnings.catch_warnings():
        warnings.simplefilter("error", inkplate.InkplateWarning)
        with pytest.raises(inkplate.InkplateWarning):
            inkplate.text_to_bmp("\U0010FFFD", output=tmp_path / "page.bmp")
    assert not (tmp_path / "page.bmp").exists()


@pytest.mark.filterwarnings("ignore::inkplate.InkplateWarning")  # lines cut at the edge
def test_the_gil_is_released_while_drawing():
    text = "\n".join(("The quick brown fox %d " % i) * 40 for i in range(60))
    pages = []
    assert_runs_beside(lambda: pages.append(inkplate.text_to_bmp(text, width=4096, height=4096, font_height=64)))
    assert pages == [inkplate.text_to_bmp(text, width=4096, height=4096, font_height=64)]


@pytest.mark.filterwarnings("ignore::inkplate.InkplateWarning")  # lines below the bitmap
def test_threads_draw_what_one_draws():
    texts = [f"page {i}\n" * 30 for i in range(8)]
    alone = [inkplate.text_to_bmp(t, width=200, height=300) for t in texts]
    together = [None] * len(texts)

    def draw(i):
        together[i] = inkplate.text_to_bmp(texts[i], width=200, height=300)

    threads = [threading.Thread(target=draw, args=(i,)) for i in range(len(texts))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone


def test_the_command_line(examples, hosts, tmp_path):
    out = tmp_path / "page.bmp"
    run = subprocess.run([sys.executable, "-m", "inkplate", "-o", str(out), "-W", "640", "-H", "360",
                          str(examples / "sample.txt")], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert out.read_bytes() == hosts.make("inkplate", "-W", "640", "-H", "360", str(examples / "sample.txt"))
    run = subprocess.run([sys.executable, "-m", "inkplate", "-o", str(out), "-"],
                         input="\U0010FFFD", capture_output=True, text=True)
    assert run.returncode == 0 and "inkplate: warning: the text holds 1 " in run.stderr
    run = subprocess.run([sys.executable, "-m", "inkplate", "-o", str(out), str(tmp_path / "none.txt")],
                         capture_output=True, text=True)
    assert run.returncode == 1
    assert run.stderr == f"inkplate: cannot read {tmp_path / 'none.txt'}: No such file or directory\n"
