#!/usr/bin/env bash
# The manual pages render without warnings, and each host's page documents
# every long option its --help lists. Usage: man-test.sh BUILD_DIR
set -uo pipefail
build=$1
failures=0
for page in "$build"/man/*.[0-9]; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings"
    failures=$((failures + 1))
  fi
done
for host in reelwright inkplate; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$build/man/$host.1" 2>/dev/null)
  for option in $("$build/tools/$host" --help | grep -oE -- '--[a-z-]+'); do
    if ! grep -qF -- "$option" <<<"$text"; then
      echo "FAIL: $host.1 does not document $option"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "manual pages: no warnings, every option documented"
[ "$failures" -eq 0 ]
