#!/usr/bin/env bash
# qtest_log.sh's verdicts, with a stand-in for the program under Wine that writes a Qt Test log
# and then behaves as a table row says: a run that passed but then hangs, is killed or stops
# writing must fail and say so; a clean pass or an honest failure keeps its own status.
# Usage: qtest_log_test.sh SCRATCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
scratch=$(mktemp -d "$(cd "$1" && pwd)/run.XXXXXX")

# The stand-in: PROGRAM names what it does once it has written its log (-o LOG,txt). Like the
# program under wine_run.sh, what hangs is a child of the runner; its id goes to LOG.pids.
cat >"$scratch/runner.sh" <<'RUNNER'
#!/usr/bin/env bash
behaviour=$1 log=${3%,txt}
hang() { sleep 600 & echo $! >>"$log.pids"; wait; }
echo "PASS   : Form1Test::initTestCase()" >"$log"
[ "$behaviour" = stall ] && hang
failed=0
[ "$behaviour" = fails ] && failed=1 && echo "FAIL!  : Form1Test::result() Compared values are not the same" >>"$log"
echo "Totals: 2 passed, $failed failed, 0 skipped, 0 blacklisted, 12ms" >>"$log"
case $behaviour in
  passes) exit 0 ;;
  fails) exit 1 ;;
  hangs) hang ;;
  killed) kill -KILL $$ ;;
  status) exit 3 ;;
esac
RUNNER
chmod +x "$scratch/runner.sh"

failures=0
# behaviour|exit status wanted|what the output must say (an extended expression, or - for no FAIL line)
while IFS='|' read -r behaviour want says; do
  started=$SECONDS
  status=0
  KOLVARAN_QTEST_RUNNER="$scratch/runner.sh" KOLVARAN_QTEST_STALL=3 KOLVARAN_QTEST_EXIT=2 \
    timeout 60 "$here/qtest_log.sh" "$behaviour" "$scratch/$behaviour.txt" >"$scratch/$behaviour.out" 2>&1 ||
    status=$?
  verdict=$(grep '^FAIL: ' "$scratch/$behaviour.out" || true)
  if [ "$status" != "$want" ]; then
    echo "FAIL: $behaviour: status $status, not $want"; failures=$((failures + 1))
  elif [ "$says" = - ] && [ -n "$verdict" ]; then
    echo "FAIL: $behaviour: said '$verdict'"; failures=$((failures + 1))
  elif [ "$says" != - ] && ! grep -qE "$says" <<<"$verdict"; then
    echo "FAIL: $behaviour: said '$verdict', not /$says/"; failures=$((failures + 1))
  elif ! grep -q '^Totals:\|initTestCase' "$scratch/$behaviour.out"; then
    echo "FAIL: $behaviour: the log was not shown"; failures=$((failures + 1))
  else
    echo "$behaviour: status $status in $((SECONDS - started)) s${verdict:+, $verdict}"
  fi
done <<'TABLE'
passes|0|-
fails|1|-
hangs|1|wrote its totals but was still running 2 s later
killed|137|passed its tests \(Totals: 2 passed, 0 failed.*\) and then ended by signal 9 \(KILL\)
status|3|passed its tests .* and then ended with status 3
stall|1|no test function finished for 3 s \(the log's last line: PASS   : Form1Test::initTestCase\(\)\)
TABLE
# Nothing the stand-ins started may be left.
for pid in $(cat "$scratch"/*.txt.pids); do
  # A killed child may still be a zombie for a moment, until init takes it.
  [ ! -e "/proc/$pid" ] || [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] || { echo "FAIL: process $pid of a stand-in left running"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
rm -rf "$scratch"
