#!/usr/bin/env bash
# Plays slideshows written by BUILD_DIR/tools/reelwright in a WebAssembly Flash
# player inside headless Chromium and checks the colours of rendered frames;
# ffmpeg decodes every embedded JPEG as a second, independent reader.
#
#   tests/player/run-player-test.sh BUILD_DIR
#
# Needs node and npm, chromium, ImageMagick and ffmpeg (scripts/install-deps
# installs them). The harness's npm packages are installed with `npm ci` from
# package-lock.json into BUILD_DIR/player-node, again only when the lock file
# changes. Fixtures, movies and the screenshots of failing frames go to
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

node_dir="$build/player-node"
if ! cmp -s "$here/package-lock.json" "$node_dir/installed-lock.json"; then
  echo "player test: installing the harness's npm packages into $node_dir"
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) ||
    fail "npm ci failed in $node_dir"
  cp "$here/package-lock.json" "$node_dir/installed-lock.json"
fi

work="$build/player-work"
rm -rf "$work"
mkdir -p "$work"
exec node "$here/check-slideshows.mjs" "$host" "$work" "$node_dir"
