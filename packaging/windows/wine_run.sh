#!/bin/sh
# CTest's emulator for Windows programs: runs one under Wine, in an Xvfb of its own when the test
# asks for a display (KOLVARAN_WINE_XVFB=1). The test sets WINEPREFIX and WINEPATH.
set -eu
export WINEDEBUG="${WINEDEBUG:--all}"
if [ "${KOLVARAN_WINE_XVFB:-}" != 1 ]; then
  exec wine "$@"
fi

exec "$(dirname "$0")/../../scripts/tests/in_xvfb.sh" wine "$@"
