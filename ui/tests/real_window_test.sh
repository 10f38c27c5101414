#!/bin/sh
# Starts the real program under Xvfb, checks that its window appears with its title, writes a
# screenshot, closes the window as a window manager would and expects exit status 0.
# Usage: real_window_test.sh PROGRAM CLOSE-HELPER SCREENSHOT
set -eu
program=$1
closer=$2
screenshot=$3

if [ -z "${KOLVARAN_INSIDE_XVFB:-}" ]; then
  KOLVARAN_INSIDE_XVFB=1 exec "$(dirname "$0")/../../scripts/tests/in_xvfb.sh" "$0" "$@"
fi

unset QT_QPA_PLATFORM
"$program" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Kolvaran$' | head -n 1)
[ -n "$window" ] || { echo "no Kolvaran window appeared"; kill "$pid"; exit 1; }
title=$(xdotool getwindowname "$window")
[ "$title" = "Kolvaran" ] || { echo "window title is '$title'"; kill "$pid"; exit 1; }
import -window "$window" "$screenshot"
[ -s "$screenshot" ] || { echo "no screenshot written"; kill "$pid"; exit 1; }
"$closer" "$window"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
echo "window shown, screenshot $screenshot written, closed with status 0"
