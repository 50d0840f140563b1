#!/usr/bin/env bash
# Installs the browser tests' npm packages (the WebAssembly Flash player and
# playwright-core) with `npm ci` from package-lock.json into BUILD_DIR/player-node,
# again only when the lock file changes; prints that folder.
#
#   tests/player/install-harness.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
node_dir="$build/player-node"
if ! cmp -s "$here/package-lock.json" "$node_dir/installed-lock.json"; then
  echo "installing the browser tests' npm packages into $node_dir" >&2
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error >&2) || {
    echo "npm ci failed in $node_dir" >&2
    exit 1
  }
  cp "$here/package-lock.json" "$node_dir/installed-lock.json"
fi
echo "$node_dir"
