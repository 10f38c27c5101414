#!/bin/sh
# The installer as a user meets it, in a fresh Wine prefix and a private Xvfb: a silent install
# under Program Files with a Start-menu entry and an entry in the installed programs, the
# installed program started, the worked example typed and calculated, the result read off the
# screen, the window closed (exit status 0), then a silent uninstall that leaves nothing behind.
# Usage: installer_test.sh INSTALLER SCRATCH EXPECTED-FILES
set -eu
installer=$1 scratch=$2 expected=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${KOLVARAN_INSIDE_XVFB:-}" ]; then
  [ -f "$installer" ] || { echo "no $installer (build the kolvaran_windows_artefacts target)"; exit 1; }
  rm -rf "$scratch"
  mkdir -p "$scratch"
  KOLVARAN_INSIDE_XVFB=1 exec xvfb-run -a -n "${KOLVARAN_XVFB_FIRST:-99}" \
    -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

scratch=$(cd "$scratch" && pwd)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
fail() { echo "$*"; wineserver -k 2>/dev/null || true; exit 1; }
"$here/prepare_prefix.sh" "$WINEPREFIX"

folder="$WINEPREFIX/drive_c/Program Files/Kolvaran"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kolvaran.lnk"
key='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kolvaran]'
registered() { grep -qF "$key" "$WINEPREFIX/system.reg"; }

# The result box, in window pixels: Frame1 at (280, 112), Label10 at (8, 16) inside it, 89 x 20.
read_result() {
  convert "$1" -crop 85x16+290+130 +repage -colorspace Gray -resize 400% -threshold 50% "$1.result.png"
  tesseract "$1.result.png" - --psm 7 -c tessedit_char_whitelist=0123456789.E+- 2>/dev/null |
    tr -d ' \n\f'
}

wine "$installer" /S
wineserver --wait
[ -f "$folder/kolvaran.exe" ] || fail "nothing installed in $folder"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed.txt"
(cat "$expected"; echo uninstall.exe) | sort | diff -u - "$scratch/installed.txt" ||
  fail "the installed folder differs from the program folder"
[ -f "$shortcut" ] || fail "no Start-menu entry"
strings -el "$shortcut" | grep -qi 'Kolvaran\\kolvaran.exe' || fail "the Start-menu entry does not start kolvaran.exe"
registered || fail "not in the list of installed programs"
grep -A12 -F "$key" "$WINEPREFIX/system.reg" | grep -q '"UninstallString"=".*uninstall.exe' ||
  fail "the installed programs' entry has no uninstaller"
echo "installed: $(wc -l <"$scratch/installed.txt") files, $(du -sk "$folder" | cut -f1) KiB, Start-menu entry, uninstall entry"

wine 'C:\Program Files\Kolvaran\kolvaran.exe' &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Kolvaran$' | head -n 1)
[ -n "$window" ] || fail "no Kolvaran window appeared"
xdotool windowfocus --sync "$window"
sleep 1
import -window "$window" "$scratch/before.png"
before=$(read_result "$scratch/before.png")
[ -z "$before" ] || fail "the result box reads '$before' before calculating, not nothing"

# DN 50, 25.5 m, one fitting of each kind: the straight length box has the focus at start.
xdotool type --delay 30 "25.5"
xdotool key Tab
xdotool type --delay 30 "53"
xdotool key Tab
for count in 1 1 1 1 1 1 1 1; do
  xdotool key Tab ctrl+a
  xdotool type --delay 30 "$count"
done
xdotool mousemove --window "$window" 344 188 click 1
sleep 1
import -window "$window" "$scratch/window.png"
result=$(read_result "$scratch/window.png")
[ "$result" = 53.6 ] || fail "the result box reads '$result', not 53.6 (see $scratch/window.png)"
echo "worked example: the result box reads $result"

xdotool key --window "$window" alt+F4
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "closed with Alt+F4, exit status 0"

wine 'C:\Program Files\Kolvaran\uninstall.exe' /S
# The uninstaller runs from a copy in the temporary folder: wait for it to end.
wineserver --wait
[ ! -e "$folder" ] || fail "uninstalling left $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "uninstalling left the Start-menu entry"
! registered || fail "uninstalling left the installed programs' entry"
# It also asked Windows to delete its temporary copy at the next start. (Wine deletes the copy
# but keeps the emptied ~nsu*.tmp folder in the temporary folder.)
wineboot --restart
wineserver --wait
left=$(find "$WINEPREFIX/drive_c" -iname '*kolvaran*' -o -path '*/~nsu*.tmp/*')
[ -z "$left" ] || fail "after a restart, uninstalling left $left"
echo "uninstalled: folder, Start-menu entry, installed programs' entry and temporary copy gone"
