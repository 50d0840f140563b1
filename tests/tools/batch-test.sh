#!/usr/bin/env bash
# Many files in one run (-d): outputs named and placed, name clashes refused
# before anything is written, failures reported while the rest is made,
# outputs alike whatever -j, the progress line only on a terminal, and
# Ctrl-C leaving every output old or new and whole.
# Usage: batch-test.sh BUILD_DIR SOURCE_DIR
# REELWRIGHT and INKPLATE name other programs to run (a Windows build under
# Wine, say); PARALLEL=0 leaves out the GNU parallel row, SIGNALS=0 the
# rows that need a terminal or a signal, UNIX_FILES=0 those of symbolic links
# and pipes (a program under Wine sees a link as the file it leads to, and
# opens no pipe as an input), and FOLDS_CASE=1
# says that the hosts' system takes names that differ only in letter case
# as one file.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
reelwright=${REELWRIGHT:-$build/tools/reelwright}
inkplate=${INKPLATE:-$build/tools/inkplate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/tools/expect.sh
. "$(dirname "$0")/expect.sh"

# files DIR: the names in DIR, sorted, on one line.
files() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' '); }

cd "$work" || exit 1
fixtures=$source/tests/fixtures
mkdir -p notes/sub shows/trip shows/party shows/empty shows/bad
for n in 1 2 3 4 5 6; do printf 'note %s\nline two\n' "$n" >"notes/n$n.txt"; done
printf 'in a folder\n' >notes/sub/deep.text
cp "$fixtures/red.jpg" shows/trip/b.jpg
cp "$fixtures/blue.jpg" shows/trip/a.JPG
cp "$fixtures/green.jpg" shows/party/only.jpeg
printf 'not a picture\n' >shows/trip/readme.txt
printf 'not a picture\n' >shows/bad/notes.jpg
cp "$fixtures/red.jpg" shows/bad/fine.jpg

# Outputs named and placed: the last extension replaced, in the folder given.
mkdir out1
expect 0 '^inkplate: 3 made, 0 failed, [0-9.]+ s$' "$inkplate" -d out1 -W 60 -H 40 notes/n1.txt notes/n2.txt notes/sub/deep.text
check "inkplate -d names" test "$(files out1)" = "deep.bmp n1.bmp n2.bmp "
# The same page as a single run draws.
"$inkplate" -o single.bmp -W 60 -H 40 notes/n1.txt >/dev/null
check "inkplate -d draws as -o does" cmp -s single.bmp out1/n1.bmp

# A name clash is refused before anything is drawn.
mkdir out2
cp notes/n1.txt notes/sub/n1.txt
expect 1 'notes/n1.txt and notes/sub/n1.txt would both be written to n1.bmp: nothing was drawn' \
  "$inkplate" -d out2 notes/n2.txt notes/n1.txt notes/sub/n1.txt
check "a clash leaves nothing" test -z "$(files out2)"
rm notes/sub/n1.txt
# Names that differ only in letter case: one file where the system takes them
# as one (FOLDS_CASE=1, Windows), so a clash there; two files elsewhere.
cp notes/n1.txt notes/sub/N1.txt
if [ "${FOLDS_CASE:-0}" = 1 ]; then
  expect 1 'notes/n1.txt and notes/sub/N1.txt would both be written to N1.bmp: nothing was drawn' \
    "$inkplate" -d out2 notes/n1.txt notes/sub/N1.txt
  check "a clash in letter case leaves nothing" test -z "$(files out2)"
else
  expect 0 '2 made, 0 failed' "$inkplate" -d out2 notes/n1.txt notes/sub/N1.txt
  check "names in other letter cases are two files" test "$(files out2)" = "N1.bmp n1.bmp "
  rm out2/*
fi
rm notes/sub/N1.txt
expect 1 'shows/trip and other/trip would both be written to trip.swf' \
  "$reelwright" -d out2 --each shows/trip other/trip
# -d makes its folder, but not the folders above it (as mkdir without -p).
expect 0 '1 made, 0 failed' "$inkplate" -d made-dir -W 60 -H 40 notes/n1.txt
check "-d makes its folder" test "$(files made-dir)" = "n1.bmp "
expect 0 '1 made, 0 failed' "$reelwright" -d made-dir/shows/ -k 1 --each shows/party
check "-d makes its folder, named with a slash" test -f made-dir/shows/party.swf
expect 1 '^inkplate: cannot write to missing-dir/deeper: there is no folder missing-dir to make it in \(-d makes only the last folder of its path, as mkdir does\)$' \
  "$inkplate" -d missing-dir/deeper notes/n1.txt
check "a missing parent is not made" test ! -e missing-dir
expect 1 'cannot write to notes/n1.txt: not a folder' "$inkplate" -d notes/n1.txt notes/n2.txt
# A refused run makes no folder.
expect 1 'would both be written to' "$reelwright" -d clash-dir --each shows/trip other/trip
check "a refused run makes no folder" test ! -e clash-dir
expect 1 'give either -o OUTPUT or -d OUTDIR' "$inkplate" -d out2 -o a.bmp notes/n1.txt
expect 1 'go with -d OUTDIR' "$inkplate" -o a.bmp -j 2 notes/n1.txt
expect 1 "invalid value '0' for -j: a whole number from 1 to 256 " "$inkplate" -d out2 -j 0 notes/n1.txt

# A failing file is reported, the others are made, and the summary counts.
mkdir out3
expect 1 'cannot read notes/missing.txt: ' "$inkplate" -d out3 notes/n1.txt notes/missing.txt notes/n2.txt
expect 1 '^inkplate: 2 made, 1 failed, [0-9.]+ s$' "$inkplate" -d out3 notes/n1.txt notes/missing.txt notes/n2.txt
check "the others are made" test "$(files out3)" = "n1.bmp n2.bmp "

# Inputs from standard input, with CR LF lines and an empty line.
mkdir out4
expect 0 '^inkplate: 4 made, 0 failed' sh -c "printf 'notes/n3.txt\r\n\nnotes/n4.txt\nnotes/n5.txt' | '$inkplate' -d out4 -W 60 -H 40 --files-from - notes/n6.txt" 
check "--files-from - with operands" test "$(files out4)" = "n3.bmp n4.bmp n5.bmp n6.bmp "

# A Ctrl-Z ends a list, as the library reads lists: when more follows it, a
# warning names its line; a final Ctrl-Z, as old editors write, is no cut.
mkdir out11
printf 'notes/n1.txt\r\nnotes/n2.txt\r\n\x1anotes/n3.txt\r\n' >cut.lst
expect 0 '^inkplate: warning: list cut.lst, line 3: a Ctrl-Z ends the list there, and what follows it is not read$' \
  "$inkplate" -d out11 -W 60 -H 40 --files-from cut.lst
expect 0 '^inkplate: 2 made, 0 failed' "$inkplate" -d out11 -W 60 -H 40 --files-from cut.lst
expect 0 'the list on standard input, line 3: a Ctrl-Z' sh -c "'$inkplate' -d out11 -W 60 -H 40 --files-from - <cut.lst"
printf 'notes/n1.txt\r\n\x1a' >whole.lst
check "a final Ctrl-Z is no cut" test -z "$("$inkplate" -d out11 -W 100 -H 40 --files-from whole.lst 2>&1 >/dev/null)"
printf '%s\n\x1a%s\n' "$fixtures/red.jpg" "$fixtures/blue.jpg" >cut.list
expect 0 'warning: list cut.list, line 2: a Ctrl-Z ends the list there' "$reelwright" -d out11 --each-list cut.list
expect 0 'warning: list cut.list, line 2: a Ctrl-Z ends the list there' "$reelwright" -o out11/single.swf -l cut.list

# --each: one show per folder, its JPEGs in name order; an empty folder and a
# folder with a non-JPEG named *.jpg are reported, the others made.
mkdir out5
expect 1 'folder shows/empty holds no JPEG files' "$reelwright" -d out5 -k 1 --each shows/trip shows/empty shows/bad shows/party/
expect 1 'cannot use image shows/bad[/\\]notes.jpg: it is a text file' "$reelwright" -d out5 -k 1 --each shows/trip shows/empty shows/bad shows/party/
expect 1 '^reelwright: 2 made, 2 failed, [0-9.]+ s$' "$reelwright" -d out5 -k 1 --each shows/trip shows/empty shows/bad shows/party/
check "--each names" test "$(files out5)" = "party.swf trip.swf "
# The show is the one a single run makes of the folder's JPEGs in name order
# (a.JPG before b.jpg), with the first one's size.
"$reelwright" -o single.swf -k 1 shows/trip/a.JPG shows/trip/b.jpg >/dev/null
check "--each makes what -o makes" cmp -s single.swf out5/trip.swf

# --each-list: one show per list, named after the list.
mkdir out6
printf '%s\n' "$fixtures/red.jpg" "$fixtures/blue.jpg" >one.txt
printf '%s\n' "$fixtures/green.jpg" >two.list
expect 0 '^reelwright: 2 made, 0 failed' "$reelwright" -d out6 -W 32 -H 24 --each-list one.txt two.list
check "--each-list names" test "$(files out6)" = "one.swf two.swf "

if [ "${UNIX_FILES:-1}" = 1 ]; then
  # Lists from pipes are read as standard input is.
  mkdir out12
  expect 0 '^inkplate: 2 made, 0 failed' "$inkplate" -d out12 -W 60 -H 40 --files-from <(printf 'notes/n1.txt\nnotes/n2.txt\n')
  check "--files-from a pipe" test "$(files out12)" = "n1.bmp n2.bmp "

  # A symbolic link at a name that -d derives is not followed: that output
  # fails, the link and where it points are left as they were, the others
  # are made. (-o writes through a link; -d keeps its outputs in OUTDIR.)
  mkdir links
  printf 'kept\n' >kept.bmp
  ln -s ../kept.bmp links/n1.bmp
  ln -s ../made.bmp links/n2.bmp
  ln -s ../made.swf links/one.swf
  expect 1 'links/n1.bmp is a symbolic link: -d writes into its folder only, and follows no link there' \
    "$inkplate" -d links -W 60 -H 40 notes/n1.txt notes/n2.txt notes/n3.txt
  expect 1 '^inkplate: 1 made, 2 failed' "$inkplate" -d links -W 60 -H 40 notes/n1.txt notes/n2.txt notes/n3.txt
  expect 1 'links/one.swf is a symbolic link' "$reelwright" -d links --each-list one.txt
  check "the links stay, and what they lead to" test -L links/n1.bmp -a -L links/n2.bmp -a -L links/one.swf -a "$(cat kept.bmp)" = kept -a ! -e made.bmp -a ! -e made.swf
  check "the other made" test -f links/n3.bmp
fi

# Outputs of a -j 2 run are byte for byte those of single runs.
mkdir out7 single7
expect 0 '6 made, 0 failed' "$inkplate" -d out7 -j 2 -W 80 -H 50 notes/n1.txt notes/n2.txt notes/n3.txt notes/n4.txt notes/n5.txt notes/n6.txt
expect 0 '2 made, 0 failed' "$reelwright" -d out7 -j 2 -W 32 -H 24 --each-list one.txt two.list
for n in 1 2 3 4 5 6; do
  "$inkplate" -o "single7/n$n.bmp" -W 80 -H 50 "notes/n$n.txt" >/dev/null
  check "-j 2 n$n.bmp as a single run" cmp -s "single7/n$n.bmp" "out7/n$n.bmp"
done
for list in one.txt two.list; do
  "$reelwright" -o "single7/${list%.*}.swf" -W 32 -H 24 -l "$list" >/dev/null
  check "-j 2 ${list%.*}.swf as a single run" cmp -s "single7/${list%.*}.swf" "out7/${list%.*}.swf"
done

# A batch spread with GNU parallel as the README shows it, here over two
# local job slots: folders to one --each each, text files in chunks of three
# through --files-from -; the outputs are those of single runs.
if [ "${PARALLEL:-1}" = 1 ] && command -v parallel >/dev/null; then
  mkdir out10
  printf '%s\n' shows/trip shows/party | parallel --will-cite -S 2/: -N 1 -X "$reelwright" -d out10 -q -k 1 --each >/dev/null
  check "parallel --each" cmp -s single.swf out10/trip.swf
  printf '%s\n' notes/n*.txt | parallel --will-cite -S 2/: --pipe -N 3 "$inkplate" -d out10 -q -W 80 -H 50 --files-from - >/dev/null
  check "parallel outputs" test "$(files out10)" = "n1.bmp n2.bmp n3.bmp n4.bmp n5.bmp n6.bmp party.swf trip.swf "
  for n in 1 2 3 4 5 6; do check "parallel n$n.bmp as a single run" cmp -s "single7/n$n.bmp" "out10/n$n.bmp"; done
fi

# No progress line when standard error is a pipe: only the summary.
mkdir out8
for n in $(seq 1 200); do echo "notes/copy$n.txt"; done >many.txt
while read -r name; do printf 'a copy\n' >"$name"; done <many.txt
progress=$("$inkplate" -d out8 -j 1 --files-from many.txt 2>&1 >/dev/null)
check "no progress on a pipe: got '$progress'" test "$(grep -c -e $'\r' -e 'files/s' <<<"$progress")" = 0

if [ "${SIGNALS:-1}" = 1 ]; then
  # On a terminal the progress line is drawn, and cleared at the end; -q keeps it off.
  for n in $(seq 201 1500); do echo "notes/copy$n.txt"; done >>many.txt
  while read -r name; do printf 'a copy\n' >"$name"; done <many.txt
  shown=$(script -qec "'$inkplate' -d out8 -j 1 --files-from many.txt" /dev/null)
  check "progress on a terminal: $(tr '\r' '|' <<<"$shown" | tail -c 300)" \
    grep -Eq $'\r''inkplate: [0-9]+/1500 done, [0-9]+ files/s, [0-9]+ s left' <<<"$shown"
  # With nothing else to say, the line stays up between redraws: it is blanked
  # once, at the end.
  check "progress blanked once: $(tr '\r' '|' <<<"$shown" | tail -c 300)" \
    test "$(grep -Eo $'\r'' +'$'\r' <<<"$shown" | wc -l)" = 1
  # On a terminal 40 columns wide, every redraw fits in 39 of them, so that
  # none wraps onto a new line, and the summary stands whole on its own.
  narrow=$(script -qec "stty cols 40 rows 24; '$inkplate' -d out8 -j 1 --files-from many.txt" /dev/null)
  check "progress drawn at 40 columns" grep -q 'done' <<<"$narrow"
  longest=$(tr '\r' '\n' <<<"$narrow" | awk '{ if (length($0) > n) n = length($0) } END { print n }')
  check "progress within 39 columns: $longest" test "$longest" -le 39
  check "summary whole at 40 columns" grep -Eq '^inkplate: 1500 made, 0 failed, [0-9.]+ s'$'\r''?$' <<<"$(tr '\r' '\n' <<<"$narrow" | grep made)"
  quiet=$(script -qec "'$inkplate' -d out8 -j 1 -q --files-from many.txt" /dev/null)
  check "no progress with -q" test "$(tr -d '\r' <<<"$quiet" | grep -c 'done,')" = 0

  # Ctrl-C in the middle: no new page is started, those being drawn finish,
  # and every output is the old file or a whole new one.
  mkdir out9
  while read -r name; do
    name=${name##*/}
    printf 'old' >"out9/${name%.txt}.bmp"
  done <many.txt
  (
    set -m
    "$inkplate" -d out9 -j 2 -q -W 200 -H 100 --files-from many.txt >interrupted.log 2>&1 &
    pid=$!
    # Once the first new page is there.
    until [ -n "$(find out9 -type f -size +1k 2>/dev/null | head -n 1)" ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    kill -INT "$pid"
    wait "$pid"
    echo "exit $?" >>interrupted.log
  )
  check "interrupted: $(cat interrupted.log)" grep -Eq '^inkplate: [0-9]+ made, 0 failed, [0-9]+ not started \(interrupted\)' interrupted.log
  check "interrupted exit status" grep -q '^exit 1$' interrupted.log
  old=$(find out9 -type f -size 3c -exec grep -lx old {} + | wc -l)
  new=$(find out9 -type f -size 60054c -exec sh -c 'for f; do [ "$(head -c 2 "$f")" = BM ] && echo; done' sh {} + | wc -l)
  check "every output old or whole ($old old, $new new)" test $((old + new)) = 1500
  made=$(sed -n 's/^inkplate: \([0-9]*\) made.*/\1/p' interrupted.log)
  check "the summary counts the new outputs ($new of $made)" test "$new" = "$made"
  check "nothing beside the outputs" test "$(find out9 -type f | wc -l)" = 1500
fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
