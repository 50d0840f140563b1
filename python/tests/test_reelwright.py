import pathlib
import subprocess
import sys
import warnings

import pytest

import reelwright
from conftest import SOURCE, assert_runs_beside, jpeg_header


def test_the_installed_package_is_tested():
    folder = pathlib.Path(reelwright.__file__).parent
    assert folder != SOURCE / "python" / "reelwright"
    assert pathlib.Path(reelwright._reelwright.__file__).parent == folder
    assert (folder / "py.typed").is_file() and (folder / "_reelwright.pyi").is_file()
    assert "frames_per_image" in reelwright.jpegs_to_swf.__doc__


def slides(examples):
    return [examples / f"slide{i}.jpg" for i in (1, 2, 3)]


# (keyword arguments, the same as host options); angles given as a file
SHOWS = [
    ({}, []),
    ({"angles": "angles.txt"}, ["-a", "angles.txt"]),
    ({"layout": "export"}, ["--layout", "export"]),
    ({"layout": "export", "angles": "angles.txt"}, ["--layout", "export", "-a", "angles.txt"]),
    ({"width": 320, "height": 240, "frame_rate": 24, "frames_per_image": 30},
     ["-W", "320", "-H", "240", "-r", "24", "-k", "30"]),
    ({"width": 1, "frames_per_image": 0}, ["-W", "1", "-k", "0"]),
]


@pytest.mark.filterwarnings("ignore::reelwright.ReelwrightWarning")  # in a test of their own
@pytest.mark.parametrize("options, host_options", SHOWS)
def test_shows_are_the_hosts(examples, hosts, options, host_options):
    options = {k: examples / v if k == "angles" else v for k, v in options.items()}
    host_options = [str(examples / o) if o.endswith(".txt") else o for o in host_options]
    expected = hosts.make("reelwright", *host_options, *map(str, slides(examples)))
    assert reelwright.jpegs_to_swf(slides(examples), **options) == expected
    assert reelwright.jpegs_to_swf([p.read_bytes() for p in slides(examples)], **options) == expected
    assert reelwright.jpegs_to_swf(list(map(str, slides(examples))), **options) == expected


def test_angles_as_numbers_are_the_angle_list(examples):
    listed = reelwright.jpegs_to_swf(slides(examples), angles=examples / "angles.txt")
    numbers = [float(line) for line in (examples / "angles.txt").read_text().split()]
    assert reelwright.jpegs_to_swf(slides(examples), angles=numbers) == listed
    # An image without an angle gets 0; angles past the images are not read.
    assert reelwright.jpegs_to_swf(slides(examples), angles=numbers[:2]) == \
        reelwright.jpegs_to_swf(slides(examples), angles=numbers[:2] + [0])
    assert reelwright.jpegs_to_swf(slides(examples), angles=numbers + [45, 90]) == listed
    assert reelwright.jpegs_to_swf(slides(examples), angles=[]) != reelwright.jpegs_to_swf(slides(examples))


def test_the_output_is_written_and_replaced(examples, tmp_path):
    out = tmp_path / "show.swf"
    out.write_bytes(b"old")
    swf = reelwright.jpegs_to_swf(slides(examples), output=out)
    assert out.read_bytes() == swf and swf[:4] == b"FWS\x03"
    assert int.from_bytes(swf[4:8], "little") == len(swf)


def test_errors_in_the_hosts_words(examples, tmp_path):
    png = b"\x89PNG\r\n\x1a\n" + bytes(32)
    image = tmp_path / "copy.jpg"
    image.write_bytes((examples / "slide1.jpg").read_bytes())
    cases = [
        ({"images": [tmp_path / "none.jpg"]}, FileNotFoundError,
         f"cannot read image {tmp_path / 'none.jpg'}: No such file or directory"),
        ({"images": [examples / "slide1.jpg", png]}, ValueError,
         "cannot use image #2: it is a PNG image, not a baseline or progressive JPEG"),
        ({"images": []}, ValueError, "no images given"),
        ({"images": [""]}, ValueError, "image 1 has an empty path"),
        ({"width": 0}, ValueError, "invalid value 0 for width: a whole number from 1 to 1000000"),
        ({"height": 1000001}, ValueError, "invalid value 1000001 for height: a whole number from 1 to 1000000"),
        ({"frame_rate": 256}, ValueError, "invalid value 256 for frame_rate: a whole number from 1 to 255"),
        ({"frames_per_image": -1}, ValueError, "invalid value -1 for frames_per_image: a whole number from 0 to 65535"),
        ({"frames_per_image": 30000}, ValueError,
         "90000 frames exceed the format's 65,535; use fewer frames per image"),
        ({"layout": "sideways"}, ValueError, "invalid value 'sideways' for layout: either photo or export"),
        ({"angles": tmp_path / "none.txt"}, FileNotFoundError,
         f"cannot read angle list {tmp_path / 'none.txt'}: No such file or directory"),
        ({"images": [image], "output": image}, ValueError,
         f"the output file would replace the image {image}"),
        ({"output": tmp_path}, OSError, f"cannot write {tmp_path}: is a directory"),
    ]
    for arguments, error, words in cases:
        arguments = {"images": slides(examples), **arguments}
        with pytest.raises(error) as raised:
            reelwright.jpegs_to_swf(arguments.pop("images"), **arguments)
        assert str(raised.value).startswith(words), arguments
    assert image.read_bytes() == (examples / "slide1.jpg").read_bytes()
    with pytest.raises(ValueError, match=r"^too many images \(at most 21844\)$"):
        reelwright.jpegs_to_swf([png] * 21845)


@pytest.mark.parametrize("images", ["slide1.jpg", b"\xff\xd8", [1]])
def test_what_is_no_list_of_images(images):
    with pytest.raises(TypeError):
        reelwright.jpegs_to_swf(images)


def test_warnings_in_the_hosts_words(tmp_path):
    angles = tmp_path / "angles.txt"
    angles.write_text("45 deg\n")
    cases = [
        ({"images": [jpeg_header(3), jpeg_header(4)]},
         ["#2 is a CMYK or YCCK JPEG (4 components): Ruffle and ffmpeg show it right, a player "
         "without CMYK JPEG support shows it in wrong colours"]),
        ({"images": [jpeg_header(3)[:-2]]},
         ["#1 does not end with an end-of-image marker: it may be cut short, and then players "
          "show only part of it"]),
        ({"frames_per_image": 0},
         ["with frames_per_image=0 no frame shows an image: the slideshow shows only its black "
          "background"]),
        ({"images": [jpeg_header(3)] * 2, "angles": angles},
         [f'angle list {angles}, line 1: "45 deg" is read as 45 (the number ends before the line does)',
          f"angle list {angles} has 1 line for 2 images: the images past its last line get 0 degrees"]),
    ]
    for arguments, words in cases:
        arguments = {"images": [jpeg_header(3)], **arguments}
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            swf = reelwright.jpegs_to_swf(arguments.pop("images"), **arguments)
        assert [str(w.message) for w in caught] == words
        assert all(w.category is reelwright.ReelwrightWarning and w.filename == __file__ for w in caught)
        assert swf[:3] == b"FWS"
    # The stage takes the first image's size: 8 x 8 pixels, 160 twips.
    assert swf[8] >> 3 == 9


def test_the_gil_is_released_while_composing(examples):
    images = [p.read_bytes() for p in slides(examples)] * 2000
    shows = []
    assert_runs_beside(lambda: shows.append(reelwright.jpegs_to_swf(images, frames_per_image=1)))
    assert shows[0][:3] == b"FWS" and len(shows[0]) > sum(map(len, images))


def test_the_command_line(examples, hosts, tmp_path):
    out = tmp_path / "show.swf"
    images = list(map(str, slides(examples)))
    angles = str(examples / "angles.txt")
    run = subprocess.run([sys.executable, "-m", "reelwright", "-o", str(out), "-a", angles, *images],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert out.read_bytes() == hosts.make("reelwright", "-a", angles, *images)
    run = subprocess.run([sys.executable, "-m", "reelwright", "-o", str(out), str(tmp_path / "none.jpg")],
                         capture_output=True, text=True)
    assert run.returncode == 1
    assert run.stderr == f"reelwright: cannot read image {tmp_path / 'none.jpg'}: No such file or directory\n"
