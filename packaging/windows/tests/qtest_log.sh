#!/bin/sh
# Runs a Qt Test program under Wine and shows its log. Qt Test for Windows writes nothing to a
# standard output that is no console, as under CTest, so the log goes to a file first.
# Usage: qtest_log.sh PROGRAM LOG [TEST-ARGUMENTS...]
set -u
program=$1 log=$2
shift 2
rm -f "$log"
status=0
"$(dirname "$0")/../wine_run.sh" "$program" -o "$log,txt" "$@" || status=$?
[ -f "$log" ] && cat "$log"
[ -f "$log" ] || echo "no test log was written"
exit "$status"
