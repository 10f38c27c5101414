#!/usr/bin/env bash
# installer_lib.sh's deadline on a Windows program (run_wine): one that ends in time leaves its
# exit status; one that hangs fails the test once its time is over, with its name, and is ended.
# A script named wine stands in for Wine: it sleeps for its first argument, then exits with the
# second, or sleeps on when that is "hang".
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A program that ends in time exits with its status; one that hangs is the sleep itself, so that
# ending it leaves nothing holding the test's output.
cat >"$scratch/wine" <<'SCRIPT'
#!/bin/sh
echo $$ >"$(dirname "$0")/pid"
[ "$2" = hang ] && exec sleep "$1"
sleep "$1"
exit "$2"
SCRIPT
chmod +x "$scratch/wine"
failures=0
# Usage: check WHAT COMMAND...   (the check passes when COMMAND does)
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
ended() { [ ! -e "/proc/$1" ]; }

# Sources the library in a subshell of its own (its fail exits), and runs wine ARGUMENTS with
# a deadline of SECONDS; prints what the subshell printed and its run_status.
# Usage: deadline SECONDS ARGUMENTS...
deadline() (
  # shellcheck source=SCRIPTDIR/installer_lib.sh
  source "$here/installer_lib.sh"
  PATH=$scratch:$PATH
  run_wine "$@"
  echo "run_status=$run_status"
)

out=$(deadline 20 0 3)
check "a program that ends in time leaves its status ($out)" test "$out" = "run_status=3"

started=$SECONDS
out=$(deadline 1 600 hang)
status=$?
took=$((SECONDS - started))
check "a program that hangs fails the test ($out)" test "$status" -ne 0
check "and the failure names it" grep -q "^FAIL: 600 hang was still running after [0-9]* s" <<<"$out"
check "at its deadline, not at the program's end ($took s)" test "$took" -lt 60
pid=$(cat "$scratch/pid")
for _ in $(seq 50); do ended "$pid" && break; sleep 0.1; done
check "the hung program was ended" ended "$pid"
kill "$pid" 2>/dev/null || true
exit "$failures"
