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
check() {
  [ "$2" = 0 ] && echo "ok: $1" || { echo "FAIL: $1"; failures=$((failures + 1)); }
}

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
[ "$out" = "run_status=3" ]
check "a program that ends in time leaves its status ($out)" $?

started=$SECONDS
out=$(deadline 1 600 hang)
status=$?
took=$((SECONDS - started))
[ "$status" -ne 0 ] && grep -q "^FAIL: 600 hang was still running after [0-9]* s" <<<"$out"
check "a program that hangs fails the test, named ($out)" $?
[ "$took" -lt 60 ]
check "at its deadline, not at the program's end ($took s)" $?
pid=$(cat "$scratch/pid")
for _ in $(seq 50); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
[ ! -e "/proc/$pid" ]
check "the hung program was ended" $?
kill "$pid" 2>/dev/null || true
exit "$failures"
