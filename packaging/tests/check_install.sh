#!/bin/sh
# Installs the build into a scratch DESTDIR, expects exactly the listed files, checks that the
# installed icon is the window's picture, and starts the program the way the desktop entry does.
# Usage: check_install.sh BUILD-FOLDER EXPECTED-FILES WINDOW-ICON-PNG WINDOW-CYCLE SCRATCH
set -eu
build=$1 expected=$2 icon=$3 cycle=$4 scratch=$5

if [ -z "${KOLVARAN_INSIDE_XVFB:-}" ]; then
  rm -rf "$scratch"
  DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
  (cd "$scratch/usr" && find . -type f | sed 's|^\./||' | sort) >"$scratch.files"
  if ! sort "$expected" | diff -u - "$scratch.files"; then
    echo "the install tree differs from $expected"
    exit 1
  fi
  entry=$scratch/usr/share/applications/$KOLVARAN_APP_ID.desktop
  name=$(sed -n 's/^Icon=//p' "$entry")
  cmp "$icon" "$scratch/usr/share/icons/hicolor/32x32/apps/$name.png"
  [ -f "$scratch/usr/share/icons/hicolor/scalable/apps/$name.svg" ]
  KOLVARAN_INSIDE_XVFB=1 exec "$(dirname "$0")/../../scripts/tests/in_xvfb.sh" "$0" "$@"
fi

# As a launcher does: the Exec= line, with the installed bin/ on PATH.
entry=$scratch/usr/share/applications/$KOLVARAN_APP_ID.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
unset QT_QPA_PLATFORM
result=$(PATH="$scratch/usr/bin:$PATH" "$cycle" Kolvaran $command)
echo "started from the desktop entry: mapped, exited (ms), peak KiB, status: $result"
[ "${result##* }" = 0 ]
