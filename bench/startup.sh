#!/usr/bin/env bash
# Start-up of kolvaran beside a bare Qt Widgets window of the same size, as whole processes
# under Xvfb: time to the mapped window, time to the exit after closing it, peak memory.
# Usage: bench/startup.sh BUILD-FOLDER [RUNS]   (a build configured with KOLVARAN_BENCHMARKS=ON)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-30}

if [ -z "${KOLVARAN_INSIDE_XVFB:-}" ]; then
  KOLVARAN_INSIDE_XVFB=1 exec "$(dirname "$0")/../scripts/tests/in_xvfb.sh" "$0" "$@"
fi
unset QT_QPA_PLATFORM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  export XDG_RUNTIME_DIR
fi
cycle=$build/tools/kolvaran_window_cycle

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The programs take turns, so that a slow spell of the machine falls on all of them alike.
labels=("bare window" "bare with a label" "kolvaran")
commands=("'Bare window' $build/kolvaran_bare_window" "'Bare window' $build/kolvaran_bare_window --label"
          "Kolvaran $build/kolvaran")
samples=$(mktemp -d)
for round in $(seq 0 "$runs"); do
  for i in "${!commands[@]}"; do
    line=$(eval "\"$cycle\" ${commands[$i]}")
    [ "$(echo "$line" | cut -d' ' -f4)" = 0 ] || { echo "${labels[$i]} ended with status ${line##* }" >&2; exit 1; }
    [ "$round" -gt 0 ] && echo "$line" >>"$samples/$i"  # round 0 warms the caches
  done
done
echo "medians of $runs runs"
for i in "${!labels[@]}"; do
  printf '%-18s mapped %7.2f ms   exited %7.2f ms   peak %6d KiB\n' "${labels[$i]}" \
    "$(cut -d' ' -f1 "$samples/$i" | median)" "$(cut -d' ' -f2 "$samples/$i" | median)" \
    "$(cut -d' ' -f3 "$samples/$i" | median)"
done
rm -r "$samples"
if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 3 --runs "$runs" -N \
    "$cycle 'Bare window' $build/kolvaran_bare_window" "$cycle Kolvaran $build/kolvaran"
fi
