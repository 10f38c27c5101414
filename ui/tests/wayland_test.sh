#!/bin/sh
# Runs a Qt Test program on Qt's wayland platform inside a headless Weston of its own, where the
# window really maps and draws (pixman, Weston's CPU renderer), as under a Wayland desktop.
# Usage: wayland_test.sh SCRATCH-FOLDER TEST-PROGRAM [ARGUMENTS...]
set -eu
scratch=$1
shift
rm -rf "$scratch"
mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
socket=kolvaran-wayland

# Weston 10 takes --use-pixman; later ones --renderer=pixman (and keep the old switch no longer).
if weston --help 2>&1 | grep -q -- '--renderer='; then
  renderer=--renderer=pixman
else
  renderer=--use-pixman
fi
weston --backend=headless-backend.so "$renderer" --width=1024 --height=768 --socket="$socket" \
  --idle-time=0 --no-config >"$scratch/weston.log" 2>&1 &
weston=$!
stop_weston() {
  kill "$weston" 2>/dev/null || true
  wait "$weston" 2>/dev/null || true
}
trap stop_weston EXIT

tries=0
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$weston" 2>/dev/null; then
    echo "Weston did not start:"
    cat "$scratch/weston.log"
    exit 1
  fi
  sleep 0.1
done
echo "headless Weston $(weston --version | cut -d' ' -f2) on $socket"

# Qt 6.4's Wayland input method asks the seat's input device without checking that there is
# one, and a seatless compositor has none (a crash in QLineEdit::keyReleaseEvent): the tests
# type through Qt Test's key events and need no input method.
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$@"
