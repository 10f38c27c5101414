#!/bin/sh
# Creates a private Wine prefix, once: a fresh prefix is a Windows that has never seen the program.
# Mono and Gecko are switched off, so no installer dialog waits for an answer, and so is Wine's
# menu builder, which would copy Start-menu entries into the host's desktop menus. With "desktop",
# Wine shows every window inside one virtual desktop: without a window manager, activating a
# top-level X window takes Wine about two seconds, and the window tests open a hundred.
# Usage: prepare_prefix.sh PREFIX [desktop]
set -eu
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null
  if [ "${2:-}" = desktop ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
  fi
fi
wineserver --wait
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "no Wine prefix in $WINEPREFIX"; exit 1; }
if grep -qi 'liberation' "$WINEPREFIX/system.reg"; then
  echo "the host's fonts are visible in $WINEPREFIX: FONTCONFIG_FILE must hide them"
  exit 1
fi
echo "Wine prefix ready: $WINEPREFIX ($(wine --version))"
