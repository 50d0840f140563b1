# shellcheck shell=bash
# The table helpers of the host tests, sourced by them: counts of passed and
# failed rows, and the two kinds of row.

failures=0
passed=0

# expect CODE PATTERN COMMAND...: the exit code is CODE and the output
# (stdout and stderr, without the CR that a Windows program's text mode puts
# before each LF) matches the extended regular expression PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  local out
  out=$("$@" 2>&1)
  local got=$?
  out=${out//$'\r'$'\n'/$'\n'}
  out=${out%$'\r'}
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAIL: $* -> exit $got (wanted $code), output: $out"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

# check WHAT COMMAND...: the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
