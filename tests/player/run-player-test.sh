#!/usr/bin/env bash
# Plays slideshows written by BUILD_DIR/tools/reelwright in a WebAssembly Flash
# player inside headless Chromium and checks the colours of rendered frames;
# ffmpeg decodes every embedded JPEG as a second, independent reader.
#
#   tests/player/run-player-test.sh BUILD_DIR
#
# Needs node and npm, chromium, ImageMagick and ffmpeg (scripts/install-deps
# installs them). The harness's npm packages go into BUILD_DIR/player-node
# (install-harness.sh). Fixtures, movies and the screenshots of failing frames go to
# BUILD_DIR/player-work.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
host="$build/tools/reelwright"

fail() {
  echo "player test: $*" >&2
  exit 1
}

[ -x "$host" ] || fail "$host is missing: build the reelwright target first"
for tool in node npm ffmpeg convert; do
  command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/install-deps installs it)"
done
export CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[ -x "$CHROMIUM" ] || fail "$CHROMIUM is not installed (scripts/install-deps installs chromium)"

node_dir=$("$here/install-harness.sh" "$build") || fail "the harness's npm packages could not be installed"

work="$build/player-work"
rm -rf "$work"
mkdir -p "$work"
exec node "$here/check-slideshows.mjs" "$host" "$work" "$node_dir"
