#!/usr/bin/env bash
# The install without administrator rights ("only for me") beside the one for all users, in a
# fresh Wine prefix with Wine's own fonts and a private X display, on an English Windows: the
# wizard's users page chooses it, and the program goes to %LOCALAPPDATA%\Programs with the
# user's Start-menu entry and an entry under HKCU; an upgrade without a switch stays per-user
# and closes the per-user Kolvaran; an install for all users beside it leaves it alone; the
# running-program rules hold for the per-user install while the per-machine Kolvaran runs
# untouched; the per-user uninstaller removes only its own install, the per-machine one then
# the rest, and nothing is left.
# Usage: installer_user_test.sh INSTALLER SCRATCH EXPECTED-FILES
set -euo pipefail
installer=$1 expected=$3
# shellcheck source=SCRIPTDIR/installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
export LC_ALL=C.UTF-8
start_test "$installer" "$2" wine-fonts

# Runs COMMAND... under Wine and leaves its exit status in run_status.
run() { run_wine 120 "$@"; }

# The installation of KIND as a whole (files and checksums, entries, shortcuts, version).
installation_of() {
  install_kind "$1"
  installation
}

# Checks that the per-user install is complete and where it belongs.
check_user_install() {
  install_kind user
  [ -f "$folder/kolvaran.exe" ] || fail "nothing installed in $folder"
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed.txt"
  (cat "$expected"; echo uninstall.exe) | sort | diff -u - "$scratch/installed.txt" ||
    fail "the per-user folder differs from the program folder"
  [ "$(entries) $(shortcuts)" = "1 1" ] || fail "per-user: $(entries) entries under HKCU, $(shortcuts) shortcuts, not one of each"
  strings -el "$shortcut" | grep -qiF 'Programs\Kolvaran\kolvaran.exe' ||
    fail "the user's Start-menu entry does not start the per-user kolvaran.exe"
  entry_value InstallLocation | grep -qiF "\"${windows_folder//\\/\\\\}\"" ||
    fail "the HKCU entry names $(entry_value InstallLocation), not $windows_folder"
  entry_value QuietUninstallString | grep -qiF "Programs\\\\Kolvaran\\\\uninstall.exe\\\" /S" ||
    fail "the HKCU entry's uninstaller: $(entry_value QuietUninstallString)"
}

# The wizard, as an administrator who picks "just for me": the folder page then offers the
# user's own Programs folder, and the finish page starts the per-user program. The choice shows
# on the next page, the folder (the radio's focus frame spoils reading it).
just_for_me() {
  [ "$1" = users ] || return 0
  click_word "$wizard" just
  import -window "$wizard" "$scratch/installer-user-$1.png"
}
start_wizard '^Kolvaran Setup' '' "$installer"
walk_wizard "$scratch/installer-user" just_for_me <<'EOF'
welcome|Welcome to Kolvaran Setup
licence|License Agreement.*MIT License.*I Agree
font-licence|Font Licence.*Liberation Sans.*SIL
users|Choose Users.*anyone using this computer.*just for me
folder|Choose Install Location.*Local.Programs.Kolvaran
progress|Installation Complete
finish|Completing Kolvaran Setup
EOF
wait_for_end "$wizard_pid" 60 || fail "the wizard did not end"
[ "$end_status" -eq 0 ] || fail "the per-user wizard ended with status $end_status"
check_user_install
[ "$(entries HKLM)" = 0 ] && [ ! -e "$WINEPREFIX/drive_c/Program Files/Kolvaran" ] ||
  fail "a per-user install wrote to Program Files or HKLM"
window=$(wait_for_window '^Kolvaran$' 60) || fail "the finish page did not start Kolvaran"
user_pid=$(xdotool getwindowpid "$window")
tr '\0' ' ' <"/proc/$user_pid/cmdline" | grep -qiF 'Programs\Kolvaran\kolvaran.exe' ||
  fail "the finish page started $(tr '\0' ' ' <"/proc/$user_pid/cmdline"), not the per-user program"
good_user=$(installation_of user)
echo "wizard, just for me: $(wc -l <"$scratch/installed.txt") files in $windows_folder, the user's Start-menu entry, an HKCU entry; nothing for all users; the finish page started it"

# Without a switch an administrator upgrades the install that is there: the per-user one, whose
# running Kolvaran is asked to close.
run "$installer" /S
[ "$run_status" -eq 0 ] || fail "a silent upgrade of the per-user install ended with status $run_status"
wait_for_gone "$user_pid" 30 || fail "a silent per-user upgrade left the per-user Kolvaran running"
[ "$(installation_of user)" = "$good_user" ] || fail "the silent upgrade changed the per-user install"
[ "$(entries HKLM)" = 0 ] || fail "a silent upgrade of a per-user install made a per-machine entry"
echo "silent upgrade without a switch: the per-user install, its running Kolvaran closed"

# For all users beside it, while the per-user Kolvaran runs: that one is none of its business.
install_kind user
start_kolvaran
user_pid=$kolvaran_pid
run "$installer" /S /AllUsers
[ "$run_status" -eq 0 ] || fail "/S /AllUsers beside a per-user install ended with status $run_status"
process_ended "$user_pid" && fail "an install for all users closed the per-user Kolvaran"
[ "$(installation_of user)" = "$good_user" ] || fail "an install for all users changed the per-user install"
install_kind machine
[ -f "$folder/kolvaran.exe" ] && [ "$(entries) $(shortcuts)" = "1 1" ] ||
  fail "/S /AllUsers: no program in $folder, or $(entries) HKLM entries and $(shortcuts) shortcuts"
entry_value InstallLocation | grep -qF '"C:\\Program Files\\Kolvaran"' || fail "the HKLM entry names $(entry_value InstallLocation)"
start_kolvaran
machine_pid=$kolvaran_pid
good_machine=$(installation_of machine)
echo "/S /AllUsers beside it: Program Files, the common Start menu, HKLM; the per-user Kolvaran left running"

# The per-user Kolvaran stopped (as a hung one is): per-user runs refuse, the per-machine install
# and its running Kolvaran are not touched. Then /S /CurrentUser upgrades once it is gone.
install_kind user
kill -STOP "$user_pid"
echo "changed by hand" >>"$folder/LICENSE.txt"
before=$(installation_of user)
while IFS='|' read -r what command; do
  eval "$command"
  [ "$run_status" -ne 0 ] || fail "$what over a per-user Kolvaran that does not answer ended with status 0"
  [ "$(installation_of user)" = "$before" ] || fail "$what over a per-user Kolvaran that does not answer changed it"
  echo "$what over a per-user Kolvaran that does not answer: status $run_status, unchanged"
done <<'EOF'
/S /CurrentUser|run "$installer" /S /CurrentUser
a silent per-user uninstall in place|run "$uninstaller" /S "_?=$windows_folder"
EOF
kill -CONT "$user_pid"
wait_for_end "$user_pid" 30 || fail "the per-user Kolvaran, woken, did not close as the runs had asked"
process_ended "$machine_pid" && fail "per-user runs closed the per-machine Kolvaran"
run "$installer" /S /CurrentUser
[ "$run_status" -eq 0 ] || fail "/S /CurrentUser ended with status $run_status"
[ "$(installation_of user)" = "$good_user" ] || fail "/S /CurrentUser did not repair the per-user install"
[ "$(installation_of machine)" = "$good_machine" ] || fail "/S /CurrentUser changed the per-machine install"
echo "/S /CurrentUser: one HKCU entry and one shortcut, files replaced; the per-machine install and its Kolvaran untouched"

# The per-user uninstaller as Windows starts it, in the wizard, with the per-machine Kolvaran
# running: it removes its own install only.
install_kind user
start_wizard '^Kolvaran Uninstall' '' "$uninstaller"
walk_wizard "$scratch/installer-user" <<'EOF'
uninstall|from your computer.*Uninstalling.*Local.Programs.Kolvaran
uninstalled|Uninstall was completed successfully
EOF
wait_for_uninstaller_copy
[ ! -e "$folder" ] && [ "$(entries) $(shortcuts)" = "0 0" ] ||
  fail "the per-user uninstaller left $(find "$folder" 2>/dev/null | tr '\n' ' ') $(entries) entries, $(shortcuts) shortcuts"
process_ended "$machine_pid" && fail "the per-user uninstaller closed the per-machine Kolvaran"
[ "$(installation_of machine)" = "$good_machine" ] || fail "the per-user uninstaller changed the per-machine install"
echo "per-user uninstaller: its folder, shortcut and HKCU entry gone; the per-machine install and its Kolvaran untouched"

# The per-machine uninstaller closes the per-machine Kolvaran, as it would without the other.
install_kind machine
run "$uninstaller" /S
[ "$run_status" -eq 0 ] || fail "the per-machine uninstaller ended with status $run_status"
wait_for_uninstaller_copy
wait_for_end "$machine_pid" 30 || fail "the per-machine uninstaller left the per-machine Kolvaran running"
[ "$end_status" -eq 0 ] || fail "the per-machine Kolvaran, asked to close, ended with status $end_status"
wineboot --restart
wine_ended
left=$(find "$WINEPREFIX/drive_c" -iname '*kolvaran*' -o -path '*/~nsu*.tmp/*')
[ -z "$left" ] || fail "after both uninstalls and a restart, left: $left"
[ "$(entries HKLM) $(entries HKCU)" = "0 0" ] || fail "entries left: $(entries HKLM) HKLM, $(entries HKCU) HKCU"
echo "per-machine uninstaller: closed its Kolvaran (status 0); nothing of either install left"

cp "$scratch"/installer-user-*.png "$2/"
finish_and_clean_up
