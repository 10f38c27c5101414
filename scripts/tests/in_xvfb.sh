#!/bin/sh
# Runs a command in an Xvfb of its own, which ends with it. Xvfb picks a free display itself
# (-displayfd): inside a release root /tmp is private while X's abstract sockets are the host's,
# so lock files cannot tell which numbers are taken.
# Usage: in_xvfb.sh COMMAND [ARGUMENTS...]
set -eu
scratch=$(mktemp -d)
xvfb=
stop_xvfb() {
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$scratch"
}
trap stop_xvfb EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
# Xvfb writes the number once it accepts connections; it is waited for as long as it lives.
while [ ! -s "$scratch/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$scratch/display")"
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
