#!/usr/bin/env bash
# Runs the cases of cases.txt with the hosts of a native build and with those
# of a cross build under its emulator, and checks that both wrote the same
# files, byte for byte. Registered with CTest in cross builds.
#
#   compare-outputs.sh SOURCE_DIR NATIVE_BUILD CROSS_BUILD WORK_DIR EMULATOR...
set -euo pipefail
(($# >= 5)) || { echo "usage: $0 SOURCE_DIR NATIVE_BUILD CROSS_BUILD WORK_DIR EMULATOR..." >&2; exit 2; }
source_dir=$1 native_build=$2 cross_build=$3 work=$4
shift 4
emulator=("$@")

for host in reelwright inkplate; do
  [ -x "$native_build/tools/$host" ] ||
    { echo "compare-outputs: no native $host in $native_build/tools (build it first)" >&2; exit 1; }
done

# Writes every case's output into $1, with the hosts in $2 started through
# the command prefix that follows.
run_cases() {
  local out=$1 bin=$2
  shift 2
  rm -rf "$out"
  mkdir -p "$out"
  local name host args
  while read -r name host args; do
    [[ -z $name || $name == \#* ]] && continue
    local argv
    read -r -a argv <<<"$args"
    (cd "$source_dir" && "$@" "$bin/tools/$host" -o "$out/$name" "${argv[@]}")
  done <"$source_dir/tests/cross/cases.txt"
}

native=$work/native emulated=$work/emulated
run_cases "$native" "$native_build"
run_cases "$emulated" "$cross_build" "${emulator[@]}"

failed=0 count=0
# Every file either side wrote, so that one written by only one side counts.
while IFS= read -r name; do
  count=$((count + 1))
  if [ ! -s "$native/$name" ]; then
    echo "compare-outputs: the native host wrote no $name" >&2
    failed=1
  elif ! cmp "$native/$name" "$emulated/$name"; then
    echo "compare-outputs: $name DIFFERS from the native output" >&2
    if [[ $name == *.bmp ]] && ! cmp -n 54 "$native/$name" "$emulated/$name" >/dev/null 2>&1; then
      echo "compare-outputs: $name: the BMP headers differ" >&2
    fi
    failed=1
  fi
done < <( (cd "$native" && ls -A; cd "$emulated" && ls -A) | sort -u)
((failed == 0)) || { echo "compare-outputs: the emulated hosts wrote other bytes (see $work)" >&2; exit 1; }
echo "compare-outputs: $count outputs byte-identical to the native build"
