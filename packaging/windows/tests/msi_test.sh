#!/usr/bin/env bash
# The MSI as company IT deploys it, with msiexec /qn in a fresh Wine prefix and a private X
# display: an install with the program's files, a Start-menu entry and one entry in the installed
# programs, refused (1603) while the setup program's installation is there; the installed
# program started and the worked example calculated; a major upgrade
# over a running Kolvaran, whose files in use Windows Installer replaces at the next start
# (3010); a downgrade refused (1603) with the installation unchanged; a removal that leaves
# nothing. Each run's exit code is Windows Installer's own, read through cmd: Wine hands a Unix
# parent only its low 8 bits (1603 arrives as 67).
# Usage: msi_test.sh PACKAGE.msi PROGRAM-FOLDER SCRATCH EXPECTED-FILES SETUP.exe
set -euo pipefail
msi=$1 program_folder=$2 expected=$4 setup=$5
# shellcheck source=installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
windows=$(cd "$here/.." && pwd)
start_test "$msi" "$3"

windows_path() {
  local path
  path=$(realpath "$1")
  echo "Z:${path//\//\\}"
}
printf '@start "" /wait msiexec.exe %%*\r\n@echo msiexec-status %%ERRORLEVEL%%\r\n' >"$scratch/msiexec.cmd"
# Runs msiexec with ARGUMENTS... and checks that its exit code is WANT. A run in which Wine's
# own client lost its server ("wine client error", and no status at all: seen once in a CI run,
# right after a wineserver had ended) is Wine failing, not the package: it is said, and run once
# more in a Wine started afresh.
expect_msiexec() {
  local want=$1 output status try
  shift
  for try in 1 2; do
    # cmd itself ends with the code's low 8 bits too: its output is what counts.
    output=$({ wine cmd /c "$(windows_path "$scratch/msiexec.cmd")" "$@" 2>&1 || true; } | tr -d '\r')
    status=$(sed -n 's/^msiexec-status //p' <<<"$output")
    [ -z "$status" ] && [ "$try" = 1 ] && grep -q "wine client error" <<<"$output" || break
    echo "Wine's client lost its server during msiexec $* (run once more): $output"
    wine_ended
  done
  [ "$status" = "$want" ] || fail "msiexec $* ended with $status, not $want: $output"
}

# Windows Installer keeps the program's folder in the machine-wide part of the registry; the
# Start-menu entry may be the user's (see below).
user_menu="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
msi_shortcuts() { find "$menu" "$user_menu" -iname '*kolvaran*' 2>/dev/null; }
# The installed programs' entry named Kolvaran, whichever product code it is under.
kolvaran_entry() { uninstall_entries | awk -v RS= '/\n"DisplayName"="Kolvaran"/'; }
entry_value() { kolvaran_entry | grep -m1 "^\"$1\"=" || true; }
product_code() { kolvaran_entry | sed -n '1s/^\[.*\\\({[^}]*}\)\]$/\1/p'; }
installation() {
  (cd "$folder" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0r sha256sum) || true
  echo "entries: $(entries), shortcuts: $(msi_shortcuts | wc -l)"
  entry_value DisplayVersion
}
# The program folder as the MSI should leave it.
folder_state() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r sha256sum); }
expect_folder() {
  diff -u <(folder_state "$1") <(folder_state "$folder") >"$scratch/folder.diff" ||
    fail "$2: the installed folder is not the package's: $(cat "$scratch/folder.diff")"
}

# The setup program's installation first: the package must leave it alone.
run_wine 120 "$setup" /S
[ "$run_status" -eq 0 ] || fail "the setup program did not install (status $run_status)"
before=$(installation)
expect_msiexec 1603 /i "$(windows_path "$msi")" /qn
diff -u <(echo "$before") <(installation) >"$scratch/installation.diff" ||
  fail "the package changed the setup program's installation: $(cat "$scratch/installation.diff")"
run_wine 120 "$folder/uninstall.exe" /S
[ "$run_status" -eq 0 ] || fail "the setup program's uninstaller ended with status $run_status"
wait_for_uninstaller_copy
wine_ended
[ ! -e "$folder" ] && [ "$(entries)" = 0 ] || fail "the setup program's uninstaller left its installation"
echo "over the setup program's installation: 1603, that installation unchanged"

expect_msiexec 0 /i "$(windows_path "$msi")" /qn
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed.txt"
sort "$expected" | diff -u - "$scratch/installed.txt" || fail "the installed folder differs from the program folder"
expect_folder "$program_folder" "an install"
[ "$(msi_shortcuts | wc -l)" = 1 ] || fail "not one Start-menu entry: $(msi_shortcuts)"
# Wine's shortcut holds the target as ANSI text, Windows' as UTF-16.
target=$(strings "$(msi_shortcuts)"; strings -el "$(msi_shortcuts)")
grep -qi 'Kolvaran\\kolvaran.exe' <<<"$target" ||
  fail "the Start-menu entry does not start kolvaran.exe"
[ "$(entries)" = 1 ] || fail "$(entries) entries in the installed programs, not one"
product=$(product_code)
[ -n "$product" ] || fail "the installed programs' entry is not under a product code"
while read -r name value; do
  entry_value "$name" | grep -qF "$value" || fail "the installed programs' entry has no $name $value: $(entry_value "$name")"
done <<EOF
DisplayVersion "1.0.0"
Publisher "The Kolvaran developers"
NoModify dword:00000001
NoRepair dword:00000001
UninstallString hex(2):
EOF
echo "installed: $(wc -l <"$scratch/installed.txt") files, product $product, Start-menu entry $(msi_shortcuts | sed "s|$WINEPREFIX/||")"

start_kolvaran
focus_window "$kolvaran_window"
calculate_worked_example "$scratch/window.png"

# A newer version from the same source, with a changed text file and a changed plugin, which
# the running program keeps in use.
newer=$scratch/newer
cp -a "$program_folder" "$newer"
echo "changed" >>"$newer/LICENSE.txt"
# Bytes after a PE file's last section change the file, not the program.
printf 'changed' >>"$newer/styles/qmodernwindowsstyle.dll"
"$windows/make_msi.sh" "$newer" "$scratch/newer.msi" 1.0.1 "$windows/kolvaran.ico" "$windows/kolvaran.wxs"
expect_msiexec 3010 /i "$(windows_path "$scratch/newer.msi")" /qn
[ "$(entries)" = 1 ] || fail "after an upgrade, $(entries) entries in the installed programs, not one"
entry_value DisplayVersion | grep -qF '"1.0.1"' || fail "the upgrade left version $(entry_value DisplayVersion)"
newer_product=$(product_code)
[ -n "$newer_product" ] && [ "$newer_product" != "$product" ] ||
  fail "the upgrade's entry is under product code '$newer_product', not a new one"
[ "$(msi_shortcuts | wc -l)" = 1 ] || fail "after an upgrade, not one Start-menu entry: $(msi_shortcuts)"
cmp -s "$newer/LICENSE.txt" "$folder/LICENSE.txt" || fail "the upgrade did not replace a file not in use"
cmp -s "$program_folder/styles/qmodernwindowsstyle.dll" "$folder/styles/qmodernwindowsstyle.dll" ||
  fail "the upgrade changed a file that Kolvaran keeps in use"
press "$kolvaran_window" alt+F4
wait_for_end "$kolvaran_pid" 30 || fail "Kolvaran still runs 30 s after Alt+F4"
[ "$end_status" -eq 0 ] || fail "the program ended with status $end_status"
wineboot --restart
wine_ended
expect_folder "$newer" "an upgrade over a running Kolvaran, after a restart"
echo "upgraded over a running Kolvaran: 3010, one entry (1.0.1), one Start-menu entry; the file in use replaced at the restart"

good=$(installation)
expect_msiexec 1603 /i "$(windows_path "$msi")" /qn
diff -u <(echo "$good") <(installation) >"$scratch/installation.diff" ||
  fail "a refused downgrade changed the installation: $(cat "$scratch/installation.diff")"
echo "a downgrade: 1603, the installation unchanged"

expect_msiexec 0 /x "$(windows_path "$scratch/newer.msi")" /qn
wine_ended
[ ! -e "$folder" ] || fail "removing left $(cd "$folder" && find . | tr '\n' ' ')"
[ -z "$(msi_shortcuts)" ] || fail "removing left the Start-menu entry $(msi_shortcuts)"
[ "$(entries)" = 0 ] || fail "removing left the installed programs' entry"
wine reg query 'HKLM\Software\Kolvaran' >/dev/null 2>&1 && fail "removing left HKLM\\Software\\Kolvaran"
# Windows Installer's cached copies of the packages go too.
left=$(find "$WINEPREFIX/drive_c" -iname '*kolvaran*' -o -path '*/windows/Installer/*' -type f)
[ -z "$left" ] || fail "removing left $left"
echo "removed: 0, folder, Start-menu entry, installed programs' entry and registry value gone"
finish_and_clean_up
