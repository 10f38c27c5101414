#!/usr/bin/env bash
# Creates a private Wine prefix, once: a fresh prefix is a Windows that has never seen the program.
# Mono and Gecko are switched off, so no installer dialog waits for an answer, and so is Wine's
# menu builder, which would copy Start-menu entries into the host's desktop menus. With "desktop",
# Wine shows every window inside one virtual desktop: without a window manager, activating a
# top-level X window takes Wine about two seconds, and the window tests open a hundred. With
# "wine-fonts", Wine's own fonts (Debian's fonts-wine) go into the prefix's Fonts folder, as a
# Windows has its own: without them and with the host's fonts hidden, Wine has no font for the
# installer's dialogs (and crashes drawing them).
# Usage: prepare_prefix.sh PREFIX [desktop|wine-fonts]
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
kind=${2:-}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null
  if [ "$kind" = desktop ]; then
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
if [ "$kind" = wine-fonts ]; then
  fonts=$(dpkg-query -L fonts-wine 2>/dev/null | grep -iE '\.(ttf|fon)$' || true)
  grep -qi '/tahoma\.ttf$' <<<"$fonts" || { echo "no Wine fonts: install Debian's fonts-wine"; exit 1; }
  xargs -d '\n' cp -t "$WINEPREFIX/drive_c/windows/Fonts" <<<"$fonts"
fi
echo "Wine prefix ready: $WINEPREFIX ($(wine --version 2>/dev/null))"
