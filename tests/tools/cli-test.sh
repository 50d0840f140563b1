#!/usr/bin/env bash
# The two command-line hosts as a user runs them: exit codes, messages and
# the files they write. Usage: cli-test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
reelwright=$build/tools/reelwright
inkplate=$build/tools/inkplate
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/tools/expect.sh
. "$(dirname "$0")/expect.sh"

jpg=$source/tests/fixtures/red.jpg
printf '%s\n%s\n' "$jpg" "$source/tests/fixtures/blue.jpg" >"$work/list.txt"
mkfifo "$work/fifo"

expect 0 'Usage: reelwright' "$reelwright" --help
expect 1 'no output file' "$reelwright" "$jpg"
expect 1 'no images' "$reelwright" -o "$work/a.swf"
expect 1 'cannot read image .*missing.jpg' "$reelwright" -o "$work/a.swf" "$work/missing.jpg"
expect 1 'not a regular file' "$reelwright" -o "$work/a.swf" "$work/fifo"
expect 1 "invalid value '0' for -r: a whole number from 1 to 255 \(see --help\)\$" "$reelwright" -o "$work/a.swf" -r 0 "$jpg"
expect 1 'unknown option -x' "$reelwright" -x
# A list with a UTF-8 mark, as Notepad writes it: the mark is no part of the first path.
printf '\xef\xbb\xbf%s\n' "$jpg" >"$work/marked.txt"
expect 0 'marked.swf' "$reelwright" -o "$work/marked.swf" -l "$work/marked.txt"
# A name that is not UTF-8 would name another file as UTF-16: refused, nothing written.
expect 1 'not valid UTF-8' "$reelwright" -o "$work/bad"$'\xff'".swf" "$jpg"
expect 1 'not valid UTF-8' "$inkplate" -o "$work/bad"$'\xff'".bmp" "$source/examples/sample.txt"
expect 0 '' test -z "$(find "$work" -name 'bad*')"
expect 1 'is a directory' "$reelwright" -o "$work" "$jpg"
expect 1 'cannot create a file in' "$reelwright" -o "$work/no/a.swf" "$jpg"
expect 1 'either -l LIST or image files' "$reelwright" -o "$work/a.swf" -l "$work/list.txt" "$jpg"
expect 0 'a.swf: 1 image, 12 frames, 16x12 at 12 fps' "$reelwright" -o "$work/a.swf" "$jpg"
expect 0 'b.swf: 2 images, 6 frames, 32x24 at 25 fps' \
  "$reelwright" -o "$work/b.swf" -W 32 -H 24 -r 25 -k 3 -l "$work/list.txt"
[ "$(head -c 3 "$work/b.swf")" = FWS ] || { echo "FAIL: b.swf is not an SWF"; failures=$((failures + 1)); }

# same A B: the two files are byte for byte alike.
same() {
  if cmp -s "$1" "$2"; then passed=$((passed + 1)); else echo "FAIL: $2 differs from $1"; failures=$((failures + 1)); fi
}
# A show of too many frames is refused before any image is looked at.
cp "$work/b.swf" "$work/keep.swf"
expect 1 "^reelwright: 70000 frames exceed the format's 65,535; use fewer frames per image$" \
  "$reelwright" -o "$work/keep.swf" -k 35000 "$work/missing.jpg" "$work/missing.jpg"
# A run that cannot write its file (a file-size limit) says so and leaves the
# old file as it was.
expect 1 'the slideshow could not be written to .*keep.swf: File too large$' \
  sh -c "trap '' XFSZ; ulimit -f 1; exec '$reelwright' -o '$work/keep.swf' -k 1000 -l '$work/list.txt'"
same "$work/b.swf" "$work/keep.swf"
# Long options, and the version the header states.
version=$(sed -n 's/^#define REELWRIGHT_VERSION_STRING "\(.*\)"$/\1/p' "$source/include/reelwright.h")
expect 0 "^reelwright $version\$" "$reelwright" --version
expect 0 '-k, --frames FRAMES' "$reelwright" --help
# The stage's limit is the public header's, in the help and in the check.
stage=$(sed -n 's/^#define REELWRIGHT_MAX_STAGE_PIXELS \([0-9]*\)$/\1/p' "$source/include/reelwright.h")
expect 0 "stage width, 1 to $stage " "$reelwright" --help
expect 0 "a.swf: 1 image, 0 frames, ${stage}x1 at" "$reelwright" -o "$work/a.swf" -W "$stage" -H 1 -k 0 "$jpg"
expect 1 "invalid value .$((stage + 1)). for -H: a whole number from 1 to $stage " "$reelwright" -o "$work/a.swf" -H $((stage + 1)) "$jpg"
expect 0 'c.swf: 2 images, 6 frames, 32x24 at 25 fps' \
  "$reelwright" --output "$work/c.swf" --width 32 --height=24 --rate 25 --frames=3 --list "$work/list.txt" \
  --angles "$work/list.txt"
expect 1 'invalid value .x. for --rate: a whole number from 1 to 255 ' "$reelwright" --output "$work/a.swf" --rate x "$jpg"
expect 1 'unknown option --out \(see' "$reelwright" --out "$work/a.swf" "$jpg"
yes "$jpg" | head -n 21845 >"$work/long-list.txt"
expect 1 'too many images \(at most 21844\)' "$reelwright" -o "$work/a.swf" -l "$work/long-list.txt"

# Anything but a JPEG that players decode is refused before a file is made.
fixtures=$source/tests/fixtures
printf 'not an image\n' >"$work/notes.jpg"
printf '%s\n%s\n' "$jpg" "$fixtures/red.gif" >"$work/gif-list.txt"
: >"$work/empty.jpg"
rm -f "$work/refused.swf"
expect 1 'cannot use image .*red.png: it is a PNG image, not a baseline or progressive JPEG' \
  "$reelwright" -o "$work/refused.swf" "$jpg" "$fixtures/red.png"
expect 1 'red.gif: it is a GIF image' "$reelwright" -o "$work/refused.swf" -l "$work/gif-list.txt"
expect 1 'notes.jpg: it is a text file' "$reelwright" -o "$work/refused.swf" "$work/notes.jpg"
expect 1 'empty.jpg: it is an empty file' "$reelwright" -o "$work/refused.swf" "$work/empty.jpg"
[ ! -e "$work/refused.swf" ] || { echo "FAIL: a refused show left a file"; failures=$((failures + 1)); }
# A four-component JPEG is written, with a warning.
expect 0 'warning: .*cmyk.jpg is a CMYK or YCCK JPEG \(4 components\)' \
  "$reelwright" -o "$work/d.swf" "$jpg" "$fixtures/cmyk.jpg"
[ "$(head -c 3 "$work/d.swf")" = FWS ] || { echo "FAIL: d.swf is not an SWF"; failures=$((failures + 1)); }

printf 'hello\tworld\n' >"$work/text.txt"
expect 0 'Usage: inkplate' "$inkplate" --help
expect 1 'no output file' "$inkplate" "$work/text.txt"
expect 1 'cannot read .*missing.txt' "$inkplate" -o "$work/a.bmp" "$work/missing.txt"
expect 1 'invalid value .0. for -W: a whole number from 1 to 16384 ' "$inkplate" -o "$work/a.bmp" -W 0 "$work/text.txt"
expect 0 'a.bmp: 100x50, font height 16, 15054 bytes' "$inkplate" -o "$work/a.bmp" -W 100 -H 50 "$work/text.txt"
expect 0 'b.bmp: 101x50' sh -c "printf 'from stdin\n' | '$inkplate' -o '$work/b.bmp' -W 101 -H 50 -"
[ "$(stat -c %s "$work/b.bmp")" = 15254 ] || { echo "FAIL: b.bmp size"; failures=$((failures + 1)); }
cp "$work/a.bmp" "$work/keep.bmp"
expect 1 'the bitmap could not be written to .*keep.bmp: File too large$' \
  sh -c "trap '' XFSZ; ulimit -f 1; exec '$inkplate' -o '$work/keep.bmp' -W 100 -H 50 '$work/text.txt'"
same "$work/a.bmp" "$work/keep.bmp"
# A full disk (a small file system of its own, mounted where user namespaces
# allow it): the reason is the system's, and the old file stays.
if unshare -r -m true 2>/dev/null; then
  mkdir "$work/full"
  on_full_disk() { unshare -r -m sh -c "mount -t tmpfs -o size=32k tmpfs '$work/full' && printf old >'$work/full/old' && $1 && cat '$work/full/old'"; }
  expect 1 '^inkplate: the bitmap could not be written to .*full/a.bmp: No space left on device$' \
    on_full_disk "'$inkplate' -o '$work/full/a.bmp' -W 200 -H 200 '$work/text.txt'"
  expect 1 '^reelwright: the slideshow could not be written to .*full/old: No space left on device$' \
    on_full_disk "'$reelwright' -o '$work/full/old' -k 20000 '$jpg'"
  expect 0 '^old$' on_full_disk "! '$reelwright' -o '$work/full/old' -k 20000 '$jpg' 2>/dev/null"
else
  echo "SKIP: the full-disk rows (no user namespace to mount a small file system in)"
fi
# Written again with the same contents, the file still counts as written.
expect 0 'keep.bmp: 100x50' "$inkplate" -o "$work/keep.bmp" -W 100 -H 50 "$work/text.txt"
same "$work/a.bmp" "$work/keep.bmp"
# Warnings, with the bitmap written all the same: characters no installed
# font has (U+10FFFD, private use), and data that is not text.
printf 'ok \xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbc\n' >"$work/rare.txt"
expect 0 'rare.txt holds 2 unassigned or private-use characters that no installed font draws, drawn as boxes \(U\+10FFFD U\+10FFFC\)$' \
  "$inkplate" -o "$work/rare.bmp" -W 100 -H 50 "$work/rare.txt"
test -s "$work/rare.bmp" || { echo "FAIL: no rare.bmp"; failures=$((failures + 1)); }
printf 'a\0b\n' >"$work/nul.txt"
expect 0 'nul.txt looks like binary data' "$inkplate" -o "$work/nul.bmp" -W 100 -H 50 "$work/nul.txt"
expect 0 'standard input looks like binary' sh -c "printf '\\1\\2\\3\\4x' | '$inkplate' -o '$work/d.bmp' -W 10 -H 10 -"
# Text with a UTF-16 mark and plain text: no warning.
printf '\xff\xfeo\0k\0' >"$work/utf16.txt"
if "$inkplate" -o "$work/u.bmp" -W 100 -H 50 "$work/utf16.txt" 2>&1 | grep -q warning; then
  echo "FAIL: a warning for UTF-16 text"
  failures=$((failures + 1))
fi
# What a page does not show is counted: lines past the first 60, lines below
# the bitmap, lines cut at its side; lines of nothing but spaces are not.
for i in $(seq 1 70); do echo "line $i"; done >"$work/seventy.txt"
expect 0 'seventy.txt has 10 lines past the first 60, which are not drawn' \
  "$inkplate" -o "$work/s.bmp" -W 100 -H 2000 "$work/seventy.txt"
expect 0 'seventy.txt has 30 lines below the bitmap.s bottom edge' \
  "$inkplate" -o "$work/s.bmp" -W 100 -H 480 "$work/seventy.txt"
printf 'short\na line far too long for the page\nshort again   \n' >"$work/wide.txt"
expect 0 'wide.txt has 1 line cut off at the bitmap.s edge' \
  "$inkplate" -o "$work/s.bmp" -W 100 -H 60 "$work/wide.txt"
{ head -n 60 "$work/seventy.txt"; printf '\n   \n\t\n'; } >"$work/blank-tail.txt"
if "$inkplate" -o "$work/s.bmp" -W 100 -H 2000 "$work/blank-tail.txt" 2>&1 | grep -q warning; then
  echo "FAIL: a warning for blank lines past the first 60"
  failures=$((failures + 1))
fi
# The direction of each line: the three names, and nothing else.
expect 1 "invalid value 'sideways' for --direction" "$inkplate" -o "$work/s.bmp" --direction sideways "$work/text.txt"
for direction in auto ltr rtl; do
  expect 0 "d-$direction.bmp: 100x50" "$inkplate" -o "$work/d-$direction.bmp" -W 100 -H 50 --direction "$direction" "$work/text.txt"
done
check "auto and ltr draw a page without right-to-left text alike" cmp -s "$work/d-auto.bmp" "$work/d-ltr.bmp"
check "rtl sets a left-to-right text against the right edge" \
  sh -c "! cmp -s '$work/d-rtl.bmp' '$work/d-ltr.bmp'"
printf '\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.\n' >"$work/hebrew.txt"
for direction in auto ltr rtl; do
  expect 0 "h-$direction.bmp: 100x50" "$inkplate" -o "$work/h-$direction.bmp" -W 100 -H 50 --direction "$direction" "$work/hebrew.txt"
done
check "auto makes a Hebrew line right to left" cmp -s "$work/h-auto.bmp" "$work/h-rtl.bmp"
check "ltr keeps it left to right" sh -c "! cmp -s '$work/h-auto.bmp' '$work/h-ltr.bmp'"
expect 0 '--direction DIR' "$inkplate" --help

expect 0 "^inkplate $version\$" "$inkplate" --version
expect 0 '-f, --font-height PIXELS' "$inkplate" --help
expect 0 'c.bmp: 100x50, font height 20, 15054 bytes' \
  "$inkplate" --output "$work/c.bmp" --width=100 --height 50 --font-height 20 "$work/text.txt"
expect 1 'invalid value .0. for --font-height: a whole number from 1 to 4096 ' "$inkplate" --output "$work/c.bmp" --font-height=0 "$work/text.txt"

# An angle line whose number ends before the line does is read up to there,
# with one warning naming the line; lines past the images are not looked at.
printf '1,5\n30\n45 deg \n\n12abc\n' >"$work/cut-angles.txt"
printf '%s\n' "$jpg" "$jpg" "$jpg" "$jpg" >"$work/four.txt"
cut_angles() { "$reelwright" -o "$work/cut.swf" -k 1 -l "$work/four.txt" -a "$work/cut-angles.txt"; }
expect 0 'warning: angle list .*cut-angles.txt, line 1: "1,5" is read as 1 \(' cut_angles
expect 0 'warning: angle list .*cut-angles.txt, line 3: "45 deg " is read as 45 \(' cut_angles
expect 0 'warning: angle list .*cut-angles.txt has 5 lines for 4 images: the lines past the last image are not used' cut_angles
expect 0 '^3$' sh -c "'$reelwright' -o '$work/cut.swf' -k 1 -l '$work/four.txt' -a '$work/cut-angles.txt' 2>&1 | grep -c warning"
printf '10\n' >"$work/one-angle.txt"
expect 0 'warning: angle list .*one-angle.txt has 1 line for 4 images: the images past its last line get 0 degrees' \
  "$reelwright" -o "$work/cut.swf" -l "$work/four.txt" -a "$work/one-angle.txt"
# Nothing else is taken silently: a show in which no frame shows an image,
# and a JPEG cut short (its end-of-image marker missing), which is written
# all the same.
expect 0 'warning: with -k 0 no frame shows an image' "$reelwright" -o "$work/k0.swf" -k 0 "$jpg"
head -c -2 "$jpg" >"$work/cut-short.jpg"
expect 0 'warning: .*cut-short.jpg does not end with an end-of-image marker' \
  "$reelwright" -o "$work/cut-short.swf" "$work/cut-short.jpg"
expect 0 '^0$' sh -c "'$reelwright' -o '$work/whole.swf' '$jpg' 2>&1 | grep -c warning; true"
# The images' files stay open from their checks to their copies only while
# descriptors are to spare: a show of more images than the process may open
# at once is made all the same, and byte for byte as without the limit.
for i in $(seq 150); do printf '%s\n%s\n' "$jpg" "$source/tests/fixtures/blue.jpg"; done >"$work/many.txt"
expect 0 'many.swf: 300 images' "$reelwright" -o "$work/many.swf" -k 1 -l "$work/many.txt"
expect 0 'few-open.swf: 300 images' \
  sh -c "ulimit -n 40; exec '$reelwright' -o '$work/few-open.swf' -k 1 -l '$work/many.txt'"
same "$work/many.swf" "$work/few-open.swf"
# The layouts, by their names only.
expect 1 "invalid value .photos. for --layout: either photo or export " \
  "$reelwright" -o "$work/a.swf" --layout photos "$jpg"
expect 0 'layout.swf: 1 image' "$reelwright" -o "$work/layout.swf" --layout export "$jpg"
# A photo stored sideways (an Exif block of orientation 6 written after the
# SOI of a 16 x 12 JPEG) sets a portrait stage in the photo layout, and its
# stored size in the export layout.
{
  head -c 2 "$jpg"
  printf '\377\341\000\042Exif\000\000MM\000\052\000\000\000\010\000\001'
  printf '\001\022\000\003\000\000\000\001\000\006\000\000\000\000\000\000'
  tail -c +3 "$jpg"
} >"$work/sideways.jpg"
expect 0 'sideways.swf: 1 image, 12 frames, 12x16 at' "$reelwright" -o "$work/sideways.swf" "$work/sideways.jpg"
expect 0 'sideways.swf: 1 image, 12 frames, 16x12 at' \
  "$reelwright" -o "$work/sideways.swf" --layout export "$work/sideways.jpg"
# A Ctrl-Z that cuts an angle list short is said, where it cuts lines the
# show uses.
printf '10\n20\x1a\n30\n' >"$work/cut-z.txt"
expect 0 'warning: angle list .*cut-z.txt, line 2: a Ctrl-Z ends the list there' \
  "$reelwright" -o "$work/cut.swf" -k 1 -l "$work/four.txt" -a "$work/cut-z.txt"
expect 0 '^0$' sh -c "'$reelwright' -o '$work/cut.swf' -k 1 '$jpg' -a '$work/cut-z.txt' 2>&1 | grep -c Ctrl-Z || true"
# Names that messages quote show control and invisible characters escaped:
# a list with CR line ends is one line, and a byte-order mark is shown.
printf '%s\r%s\r' "$jpg" "$jpg" >"$work/cr-list.txt"
expect 1 'cannot read image .*red\.jpg\\r.*red\.jpg\\r: ' "$reelwright" -o "$work/cr.swf" -l "$work/cr-list.txt"
cr_out=$("$reelwright" -o "$work/cr.swf" -l "$work/cr-list.txt" 2>&1)
[[ $cr_out != *$'\r'* ]] || { echo "FAIL: a raw CR in: $cr_out"; failures=$((failures + 1)); }
expect 1 'cannot read .*/\\u\{FEFF\}missing.txt: ' "$inkplate" -o "$work/a.bmp" "$work/"$'\xef\xbb\xbf'"missing.txt"

# A list line that is not UTF-8 is taken as the library takes it, byte for
# byte here: messages name the file it opens, bytes that are not UTF-8
# escaped; a file of the name in UTF-8 is another file.
cp "$jpg" "$work/caf"$'\xe9'".jpg"
printf 'not an image\n' >"$work/not"$'\xe9'".jpg"
cp "$jpg" "$work/na"$'\xc3\xaf'"ve.jpg"
printf '%s\n' "$work/caf"$'\xe9'".jpg" >"$work/cp1252-list.txt"
printf '%s\n' "$work/not"$'\xe9'".jpg" >"$work/cp1252-bad.txt"
printf '%s\n' "$work/na"$'\xef'"ve.jpg" >"$work/cp1252-other.txt"
expect 0 'cafe.swf: 1 image' "$reelwright" -o "$work/cafe.swf" -l "$work/cp1252-list.txt"
expect 1 'cannot use image .*/not\\xe9\.jpg: it is a text file' "$reelwright" -o "$work/cafe.swf" -l "$work/cp1252-bad.txt"
expect 1 'cannot read image .*/na\\xefve\.jpg: No such file or directory' "$reelwright" -o "$work/cafe.swf" -l "$work/cp1252-other.txt"
# A text list line the library could not open as named is refused, named so.
mkdir "$work/pages"
expect 1 'cannot use .*/not\\xe9\.jpg: the name is not valid UTF-8' "$inkplate" -d "$work/pages" --files-from "$work/cp1252-bad.txt"

# A show past the format's 4 GiB is refused before anything is written,
# naming the total and the limit: images that add up past it, three or two
# (sparse files: only their first bytes are read).
cp "$jpg" "$work/third.jpg" && truncate -s 1431655766 "$work/third.jpg"
cp "$jpg" "$work/half.jpg" && truncate -s 2147483633 "$work/half.jpg"
rm -f "$work/huge.swf"
expect 1 '^reelwright: the slideshow would take at least 4,294,967,3[0-9]{2} bytes, and an SWF file holds at most 4,294,967,295 \(4 GiB\)' \
  "$reelwright" -o "$work/huge.swf" -k 1 "$work/third.jpg" "$work/third.jpg" "$work/third.jpg"
expect 1 'would take at least 4,294,967,3[0-9]{2} bytes' "$reelwright" -o "$work/huge.swf" -k 1 "$work/half.jpg" "$work/half.jpg"
[ ! -e "$work/huge.swf" ] || { echo "FAIL: a show past 4 GiB left a file"; failures=$((failures + 1)); }
rm -f "$work/third.jpg" "$work/half.jpg"
# One image past what its tag's signed 32-bit length holds (2 GiB less 15
# bytes) is refused before anything is written, naming the limit; one of
# exactly that size is taken.
cp "$jpg" "$work/two-gib.jpg" && truncate -s 2147483634 "$work/two-gib.jpg"
expect 1 '^reelwright: cannot use image .*two-gib.jpg: it takes 2,147,483,634 bytes, more than the 2,147,483,633 an image may take \(with the 14 bytes of its tag, the 2 GiB - 1 that the tag.s signed 32-bit length holds\)' \
  "$reelwright" -o "$work/huge.swf" -k 1 "$jpg" "$work/two-gib.jpg"
[ ! -e "$work/huge.swf" ] || { echo "FAIL: a show with an image past 2 GiB left a file"; failures=$((failures + 1)); }
rm -f "$work/two-gib.jpg"

# Lists and text from pipes are read as standard input is: once, whole.
printf '%s\n' "$jpg" "$source/tests/fixtures/blue.jpg" >"$work/from-pipe.txt"
expect 0 'piped.swf: 2 images, 6 frames, 16x12' "$reelwright" -o "$work/piped.swf" -k 3 -l <(cat "$work/from-pipe.txt") -a <(printf '10\n20\n')
"$reelwright" -o "$work/filed.swf" -k 3 -l "$work/from-pipe.txt" -a <(printf '10\n20\n') >/dev/null
same "$work/filed.swf" "$work/piped.swf"
expect 0 'warning: angle list /dev/fd/[0-9]+, line 1: "1,5" is read as 1' "$reelwright" -o "$work/piped.swf" -l <(cat "$work/from-pipe.txt") -a <(printf '1,5\n')
expect 1 'list /dev/fd/[0-9]+ names no images' "$reelwright" -o "$work/piped.swf" -l <(:)
expect 0 'piped.bmp: 100x50' "$inkplate" -o "$work/piped.bmp" -W 100 -H 50 <(cat "$work/text.txt")
same "$work/a.bmp" "$work/piped.bmp"

# Standard input is saved where no kill leaves it: a host killed while it
# reads leaves nothing in the temporary folder (SIGKILL, SIGTERM).
mkdir "$work/tmp"
for signal in KILL TERM; do
  for host in "inkplate -o $work/held.bmp -" "inkplate -d $work --files-from -"; do
    (
      # shellcheck disable=SC2086
      sleep 5 | TMPDIR=$work/tmp $build/tools/$host >/dev/null 2>&1 &
      pid=$!
      sleep 0.3
      kill -s "$signal" "$pid"
      wait "$pid" 2>/dev/null
    )
    left=$(find "$work/tmp" -mindepth 1 -printf '%f ')
    check "$host killed by SIG$signal left nothing: $left" test -z "$left"
  done
done

# An input given again as the output, by its path, a symbolic link, a hard
# link or another spelling: refused before anything is written, naming the
# input, which stays as it was (and a link stays a link).
own=$work/own
mkdir "$own" "$work/own-orig"
cp "$jpg" "$own/victim.jpg"
printf '%s\n' "$jpg" >"$own/L.txt"
printf '30\n' >"$own/A.txt"
printf 'text\n' >"$own/T.txt"
cp "$own"/* "$work/own-orig/"
# spell HOW FILE: a path that names FILE.
spell() {
  case $1 in
    same) echo "$2" ;;
    symlink) ln -sf "$2" "$2.symlink" && echo "$2.symlink" ;;
    hardlink) ln -f "$2" "$2.hardlink" && echo "$2.hardlink" ;;
    other) echo "$own/../own/./$(basename "$2")" ;;
  esac
}
# write_over KIND OUTPUT: the host run with the input of that kind.
write_over() {
  case $1 in
    image) "$reelwright" -o "$2" "$jpg" "$own/victim.jpg" ;;
    list) "$reelwright" -o "$2" -l "$own/L.txt" ;;
    angles) "$reelwright" -o "$2" -l "$work/list.txt" -a "$own/A.txt" ;;
    text) "$inkplate" -o "$2" "$own/T.txt" ;;
  esac
}
# KIND FILE MESSAGE
own_cases=(
  "image victim.jpg the image"
  "list L.txt the list"
  "angles A.txt the angle list"
  "text T.txt the text file"
)
for how in same symlink hardlink other; do
  for row in "${own_cases[@]}"; do
    read -r kind file message <<<"$row"
    expect 1 "would replace $message $own/$file\$" write_over "$kind" "$(spell "$how" "$own/$file")"
    same "$work/own-orig/$file" "$own/$file"
  done
done
[ -L "$own/victim.jpg.symlink" ] || { echo "FAIL: the link was replaced"; failures=$((failures + 1)); }

# Another user's symbolic link in a folder writable by all and sticky (as
# /tmp is) is not followed, whether its target is there (to be replaced) or
# not (to be made): refused, nothing written; one's own link there is.
# Root's run, with nobody as the other user.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  shared=$work/shared
  private=$work/private
  mkdir -m 1777 "$shared"
  mkdir -m 700 "$private"
  printf 'root only\n' >"$private/kept"
  for ext in bmp swf; do
    ln -s "$private/kept" "$shared/replaces.$ext"
    ln -s "$private/made.$ext" "$shared/creates.$ext"
    chown -h nobody "$shared/replaces.$ext" "$shared/creates.$ext"
    ln -s "$private/own.$ext" "$shared/own.$ext"
  done
  refused="is another user's symbolic link in a shared folder \(sticky and writable by all\), not followed"
  for name in replaces creates; do
    expect 1 "^inkplate: cannot write $shared/$name.bmp: $refused\$" "$inkplate" -o "$shared/$name.bmp" -W 10 -H 10 "$work/text.txt"
    expect 1 "^reelwright: cannot write $shared/$name.swf: $refused\$" "$reelwright" -o "$shared/$name.swf" "$jpg"
  done
  check "the link's target stays" grep -qx 'root only' "$private/kept"
  check "nothing made where a link points: $(ls "$private")" test "$(ls "$private")" = kept
  expect 0 'own.bmp: 10x10' "$inkplate" -o "$shared/own.bmp" -W 10 -H 10 "$work/text.txt"
  expect 0 'own.swf: 1 image' "$reelwright" -o "$shared/own.swf" "$jpg"
  check "one's own links followed" test -f "$private/own.bmp" -a -f "$private/own.swf" -a -L "$shared/own.bmp"
fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
