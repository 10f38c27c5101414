#!/bin/sh
# CTest's emulator for Windows programs: runs one under Wine, in its own Xvfb when the test asks
# for a display (KOLVARAN_WINE_XVFB=1; the first display number tried is KOLVARAN_XVFB_FIRST,
# 99 unless set). The test sets WINEPREFIX and WINEPATH.
set -eu
export WINEDEBUG="${WINEDEBUG:--all}"
if [ "${KOLVARAN_WINE_XVFB:-}" = 1 ] && [ -z "${KOLVARAN_INSIDE_XVFB:-}" ]; then
  KOLVARAN_INSIDE_XVFB=1 exec xvfb-run -a -n "${KOLVARAN_XVFB_FIRST:-99}" -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
exec wine "$@"
