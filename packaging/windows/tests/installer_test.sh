#!/usr/bin/env bash
# The silent installer and uninstaller as Windows and a user meet them, in a fresh Wine prefix and
# a private X display: an install under Program Files with a Start-menu entry and an entry in the
# installed programs; an upgrade over it that keeps one of each; a file that cannot be written;
# the installed program started, the worked example typed and calculated, the result read off the
# screen, the window closed with Alt+F4; then runs while Kolvaran runs, one that does not answer
# (stopped) and one that closes when asked: each run either does the whole job or exits non-zero
# leaving the installation exactly as it was. Last, a silent uninstall leaves nothing behind.
# Usage: installer_test.sh INSTALLER SCRATCH EXPECTED-FILES
set -euo pipefail
installer=$1 expected=$3
# shellcheck source=SCRIPTDIR/installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
start_test "$installer" "$2"

# Runs COMMAND... under Wine and checks its exit status: "0" or "non-zero".
expect_status() {
  local want=$1 status
  shift
  run_wine 120 "$@"
  status=$run_status
  case $want in
    0) [ "$status" -eq 0 ] || fail "$* ended with status $status, not 0" ;;
    non-zero) [ "$status" -ne 0 ] || fail "$* ended with status 0 though it could not do its job" ;;
  esac
}

silent_uninstall() {
  run_wine 120 "$uninstaller" /S
  [ "$run_status" -eq 0 ] || fail "the silent uninstall ended with status $run_status"
  wait_for_uninstaller_copy
}

expect_installation() {
  local want=$1 what=$2
  diff -u <(echo "$want") <(installation) >"$scratch/installation.diff" ||
    fail "$what changed the installation: $(cat "$scratch/installation.diff")"
}


# What the installer's manifest tells Windows: without dpiAware, Windows draws its pages at 100 %
# and scales the picture up on a high-DPI screen, blurred.
manifest=$(strings "$installer" | grep '<assembly ' || true)
[ -n "$manifest" ] || fail "no manifest in $installer"
while IFS='|' read -r what pattern; do
  grep -qF "$pattern" <<<"$manifest" || fail "the installer's manifest lacks $what ($pattern)"
done <<'EOF'
DPI awareness|<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
Windows 10 and 11 as a supported system|<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
Windows 8.1 as a supported system|<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
the user's highest rights: elevation for an administrator, none asked of anyone else|<requestedExecutionLevel level="highestAvailable"
EOF
echo "manifest: DPI-aware, Windows 8.1 to 11 supported, the user's highest rights"

expect_status 0 "$installer" /S
[ -f "$folder/kolvaran.exe" ] || fail "nothing installed in $folder"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed.txt"
(cat "$expected"; echo uninstall.exe) | sort | diff -u - "$scratch/installed.txt" ||
  fail "the installed folder differs from the program folder"
[ -f "$shortcut" ] || fail "no Start-menu entry"
strings -el "$shortcut" | grep -qi 'Kolvaran\\kolvaran.exe' || fail "the Start-menu entry does not start kolvaran.exe"
while read -r name value; do
  entry_value "$name" | grep -qF "$value" || fail "the installed programs' entry has no $name $value: $(entry_value "$name")"
done <<'EOF'
DisplayName "Kolvaran"
Publisher "The Kolvaran developers"
DisplayIcon kolvaran.exe,0"
UninstallString \\uninstall.exe\""
QuietUninstallString \\uninstall.exe\" /S"
InstallLocation "C:\\Program Files\\Kolvaran"
EstimatedSize dword:
EOF
entry_value DisplayVersion | grep -qE '"[0-9]+\.[0-9]+\.[0-9]+"' || fail "no version in the entry: $(entry_value DisplayVersion)"
good=$(installation)
echo "installed: $(wc -l <"$scratch/installed.txt") files, $(du -sk "$folder" | cut -f1) KiB, Start-menu entry, uninstall entry"

expect_status 0 "$installer" /S
[ "$(entries) $(shortcuts)" = "1 1" ] || fail "after an upgrade: $(entries) entries, $(shortcuts) shortcuts, not one of each"
expect_installation "$good" "an upgrade over the same version"
echo "upgraded: one entry, one Start-menu entry, the same files"

# A folder of the program that is a file cannot be written into: the run must say so.
rm -r "$folder/platforms"
echo "not a folder" >"$folder/platforms"
expect_status non-zero "$installer" /S
[ "$(entries) $(shortcuts)" = "1 1" ] || fail "a failed upgrade left $(entries) entries, $(shortcuts) shortcuts"
rm "$folder/platforms"
expect_status 0 "$installer" /S
expect_installation "$good" "a repairing install"
echo "a file that cannot be written: non-zero exit status; the next run repairs"

start_kolvaran
focus_window "$kolvaran_window"
import -window "$kolvaran_window" "$scratch/before.png"
before=$(read_result "$scratch/before.png")
[ -z "$before" ] || fail "the result box reads '$before' before calculating, not nothing"
calculate_worked_example "$scratch/window.png"
cp "$scratch/window.png" "$2/window.png"

press "$kolvaran_window" alt+F4
wait_for_end "$kolvaran_pid" 30 || fail "Kolvaran still runs 30 s after Alt+F4"
[ "$end_status" -eq 0 ] || fail "the program ended with status $end_status"
echo "closed with Alt+F4, exit status 0"

# A Kolvaran that does not answer (stopped, as a hung program is) keeps its files in use: every
# run gives up, and a changed file shows that none was replaced.
start_kolvaran
echo "changed by hand" >>"$folder/LICENSE.txt"
kill -STOP "$kolvaran_pid"
before=$(installation)
while IFS='|' read -r what command; do
  eval "$command"
  expect_installation "$before" "$what over a Kolvaran that does not answer"
  echo "$what over a Kolvaran that does not answer: refused, installation unchanged"
done <<'EOF'
a silent install|expect_status non-zero "$installer" /S
a silent uninstall as Windows starts it (whose status is always 0)|silent_uninstall
a silent uninstall in place|expect_status non-zero "$uninstaller" /S _?=C:\\Program Files\\Kolvaran
EOF
# Woken, it reads the requests to close that the runs left in its queue.
kill -CONT "$kolvaran_pid"
wait_for_end "$kolvaran_pid" 30 || fail "Kolvaran, woken, did not close as the runs had asked"
[ "$end_status" -eq 0 ] || fail "Kolvaran, woken, ended with status $end_status"

# One that answers closes when asked, and the run does the whole job.
start_kolvaran
expect_status 0 "$installer" /S
wait_for_end "$kolvaran_pid" 30 || fail "a silent install left Kolvaran running"
[ "$end_status" -eq 0 ] || fail "Kolvaran, asked by the installer to close, ended with status $end_status"
expect_installation "$good" "a silent install over a running Kolvaran"
echo "a silent install over a running Kolvaran: closed it (status 0), replaced its files"

start_kolvaran
silent_uninstall
wait_for_end "$kolvaran_pid" 30 || fail "a silent uninstall left Kolvaran running"
[ "$end_status" -eq 0 ] || fail "Kolvaran, asked by the uninstaller to close, ended with status $end_status"
wine_ended
[ ! -e "$folder" ] || fail "uninstalling left $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "uninstalling left the Start-menu entry"
[ "$(entries)" = 0 ] || fail "uninstalling left the installed programs' entry"
# It also asked Windows to delete its temporary copy at the next start. (Wine deletes the copy
# but keeps the emptied ~nsu*.tmp folder in the temporary folder.)
wineboot --restart
wine_ended
left=$(find "$WINEPREFIX/drive_c" -iname '*kolvaran*' -o -path '*/~nsu*.tmp/*')
[ -z "$left" ] || fail "after a restart, uninstalling left $left"
echo "a silent uninstall over a running Kolvaran: closed it (status 0); folder, Start-menu entry, installed programs' entry and temporary copy gone"
finish_and_clean_up
