#!/usr/bin/env bash
# Runs a Qt Test program under Wine and shows its log. Qt Test for Windows writes nothing to a
# standard output that is no console, as under CTest, so the log goes to a file first.
# The run is watched by what it does, not by a total time that a busy machine exceeds: Qt Test
# writes a line for every test function as it goes, so a log that stays the same for
# KOLVARAN_QTEST_STALL seconds (180 unless set) means a hung test; after its totals the program
# has KOLVARAN_QTEST_EXIT seconds (60) to end. Either way it is ended here, with a message that
# says which, and so is a program that passed its tests and then did not end with status 0.
# SIGKILL after the totals is most likely wineserver's: once a process's last thread has ended,
# it gives the Unix process about half a second to go and then kills it, which a busy machine
# can exceed (Wine's server/process.c, process_sigkill); a shell around it reports "Killed".
# KOLVARAN_QTEST_RUNNER runs the program instead of wine_run.sh (for this script's own test).
# Usage: qtest_log.sh PROGRAM LOG [TEST-ARGUMENTS...]
set -u
program=$1 log=$2
shift 2
stall=${KOLVARAN_QTEST_STALL:-180} grace=${KOLVARAN_QTEST_EXIT:-60}
runner=${KOLVARAN_QTEST_RUNNER:-$(dirname "$0")/../wine_run.sh}
rm -f "$log"
"$runner" "$program" -o "$log,txt" "$@" &
child=$!

# The run's processes, deepest first, so that the program goes before the Xvfb around it.
descendants() {
  local pid
  for pid in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$pid"
    echo "$pid"
  done
}
end_run() {
  local pid
  for pid in $(descendants "$child") "$child"; do kill -KILL "$pid" 2>/dev/null || true; done
}
ended() { [ ! -e "/proc/$child" ] || [ "$(awk '{print $3}' "/proc/$child/stat" 2>/dev/null)" = Z ]; }
totals() { grep -m1 '^Totals:' "$log" 2>/dev/null; }

verdict=
size=-1 unchanged=0 after_totals=0
while ! ended; do
  sleep 1
  now=$(stat -c %s "$log" 2>/dev/null || echo 0)
  if [ "$now" != "$size" ]; then size=$now unchanged=0; else unchanged=$((unchanged + 1)); fi
  if [ -n "$(totals)" ]; then
    after_totals=$((after_totals + 1))
    if [ "$after_totals" -gt "$grace" ]; then
      verdict="the program wrote its totals but was still running $grace s later; ended it"
      end_run
      break
    fi
  elif [ "$unchanged" -ge "$stall" ]; then
    verdict="no test function finished for $stall s (the log's last line: $(tail -n 1 "$log" 2>/dev/null)); ended the program"
    end_run
    break
  fi
done
status=0
wait "$child" || status=$?

[ -f "$log" ] && cat "$log"
[ -f "$log" ] || echo "no test log was written"
if [ -n "$verdict" ]; then
  echo "FAIL: $verdict"
  exit 1
fi
if [ "$status" -ne 0 ] && totals | grep -q ' 0 failed'; then
  how="with status $status"
  [ "$status" -le 128 ] || how="by signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null))"
  echo "FAIL: the program passed its tests ($(totals)) and then ended $how, not with status 0"
  [ "$status" -ne 137 ] ||
    echo "(SIGKILL after the totals: wineserver kills a program still exiting half a second after its last thread ended, CTest's TIMEOUT and the out-of-memory killer kill too)"
fi
exit "$status"
