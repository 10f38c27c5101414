#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# What a Windows screen reader gets of the installed Kolvaran, read over UI Automation by a client
# of our own (uia_client.cpp) in a fresh Wine prefix and a private X display. The program is
# started twice: with Windows' screen-reader flag off, where the client's own connection must not
# make the result a tab stop, and with it on. Each time the client checks the window's tree
# against TABLE, follows the focus round the tab order, types the worked example and presses
# "Hesapla" by Space, Enter and a held click.
# Wine keeps each process's system settings from its first read: a flag changed while Kolvaran
# runs reaches its window (WM_SETTINGCHANGE) but not its SPI_GETSCREENREADER, so the flag is set
# before the program starts.
# Usage: uia_test.sh INSTALLER CLIENT TABLE SCRATCH
set -euo pipefail
installer=$1 client=$2 table=$3
# shellcheck source=installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
start_test "$installer" "$4"

run_wine 120 "$installer" /S
[ "$run_status" -eq 0 ] || fail "the silent install ended with status $run_status"
[ -f "$folder/kolvaran.exe" ] || fail "nothing installed in $folder"

# The client reads the table as a Windows program: through Wine's Z: drive.
windows_table="Z:${table//\//\\}"
started=$SECONDS
for flag in 0 1; do
  if [ "$flag" = 1 ]; then
    run_wine 30 "$client" reader 1
    [ "$run_status" -eq 0 ] || fail "the client could not set the screen-reader flag"
  fi
  start_kolvaran
  focus_window "$kolvaran_window"
  run_wine 120 "$client" check "$windows_table" "$flag"
  [ "$run_status" -eq 0 ] || fail "the client found the window wrong with the screen-reader flag $flag"
  press "$kolvaran_window" alt+F4
  wait_for_end "$kolvaran_pid" 30 || fail "Kolvaran still runs 30 s after Alt+F4"
  [ "$end_status" -eq 0 ] || fail "the program ended with status $end_status"
done
echo "both runs passed in $((SECONDS - started)) s"
finish_and_clean_up
