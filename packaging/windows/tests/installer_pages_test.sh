#!/usr/bin/env bash
# The installer's wizard as a user meets it, on a Windows whose display language is LANGUAGE
# (turkish or english), in a fresh Wine prefix with Wine's own fonts and a private X display:
# every page is reached with the keyboard (for all users, which an administrator is offered
# first), read back (Turkish letters included) and kept as
# build/windows/installer-LANGUAGE-PAGE.png; the finish page starts Kolvaran. Then the wizard over
# that running Kolvaran: it asks to close it, Retry asks again while it runs, Cancel ends the run
# non-zero with the installation unchanged, and Retry after closing it installs. The uninstaller
# over a running Kolvaran asks the same, and Cancel removes nothing. Last, the uninstaller on a
# Windows of the other language still speaks the installer's language.
# Usage: installer_pages_test.sh LANGUAGE INSTALLER SCRATCH SCREENSHOTS
set -euo pipefail
language=$1 installer=$2 screenshots=$4
# shellcheck source=SCRIPTDIR/installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
mkdir -p "$screenshots"

# Wine takes its display language from the POSIX locale.
case $language in
  turkish) locale=tr_TR.UTF-8 other=C.UTF-8 column=2 ;;
  english) locale=C.UTF-8 other=tr_TR.UTF-8 column=3 ;;
  *) fail "no language $language: turkish or english" ;;
esac
export LC_ALL=$locale
start_test "$installer" "$3" wine-fonts

# What each page shows, as Tesseract reads it: page|Turkish|English (extended expressions).
pages=$(cat <<'EOF'
welcome|Kolvaran Kurulum sihirbazına hoş geldiniz|Welcome to Kolvaran Setup
licence|Lisans Sözleşmesi.*MIT License.*Katılıyorum|License Agreement.*MIT License.*I Agree
font-licence|Yazı Tipi Lisansı.*Liberation Sans.*SIL|Font Licence.*Liberation Sans.*SIL
users|Kullanıcıları Seçin.*herkes için kur.*benim için kur|Choose Users.*anyone using this computer.*just for me
folder|Hedef dizini seçimi.*Program Files|Choose Install Location.*Program Files
progress|Kurulum tamamlandı|Installation Complete
finish|Kolvaran Kurulum sihirbazı tamamlanıyor|Completing Kolvaran Setup
in-use|Kolvaran çalışıyor; bu dosyası kullanımda|Kolvaran is running; this file of it is in use
aborted|Kurulum iptal edildi|Installation Aborted
uninstall|Programını Kaldır.*Kaldırılan yer|from your computer.*Uninstalling
uninstall-aborted|Kaldırma.*ptal Edildi|Uninstallation Aborted
uninstalled|Kaldırma.*başarıyla tamamlandı|Uninstall was completed successfully
EOF
)
text() { grep "^$1|" <<<"$pages" | cut -d'|' -f"$column"; }

# The wizard's window is the first one named Kolvaran… that is not the program's own.
open_wizard() { start_wizard '^Kolvaran' "${kolvaran_window:-}" "$@"; }

# The wizard's PAGES in this language, each kept as a picture in PICTURES-PAGE.png when
# PICTURES is given.
# Usage: next PICTURES|'' PAGE...
next() {
  local pictures=$1 page
  shift
  walk_wizard "$pictures" < <(for page; do echo "$page|$(text "$page")"; done)
}
shots=$scratch/installer-$language

# The message box over the wizard: a window of its own, other than OTHERS.
message_box() {
  wait_for_window '^Kolvaran' 60 "$*" || fail "no message box over the wizard"
}

# Usage: expect_wizard_status -eq|-ne WHY-NOT
expect_wizard_status() {
  wait_for_end "$wizard_pid" 60 || fail "the wizard did not end"
  case $1 in
    -eq) [ "$end_status" -eq 0 ] ;;
    -ne) [ "$end_status" -ne 0 ] ;;
    *) fail "expect_wizard_status takes -eq or -ne, not $1" ;;
  esac || fail "the wizard ended with status $end_status, $2"
}

open_wizard "$installer"
# Wine's user is an administrator: the users page is there, for all users chosen (the folder page
# shows Program Files).
next "$shots" welcome licence font-licence users folder progress finish
expect_wizard_status -eq "not 0, after a whole install"
kolvaran_window=$(wait_for_window '^Kolvaran$' 60) || fail "the finish page did not start Kolvaran"
kolvaran_pid=$(xdotool getwindowpid "$kolvaran_window")
[ -f "$folder/kolvaran.exe" ] && [ -f "$shortcut" ] || fail "the wizard installed no program or no shortcut"
echo "$language wizard: $(tr '\n' ' ' <<<"$(cut -d'|' -f1 <<<"$pages" | head -n 7)")reached; the finish page started Kolvaran"

# Over the running Kolvaran: Retry while it runs asks again; Cancel gives up.
echo "changed by hand" >>"$folder/LICENSE.txt"
before=$(installation)
open_wizard "$installer"
next '' welcome licence font-licence users folder
box=$(message_box "$wizard" "$kolvaran_window")
wait_for_text "$box" "$(text in-use)" 30 "$scratch/installer-$language-in-use.png"
press "$box" Return
again=$(message_box "$wizard" "$kolvaran_window" "$box")
wait_for_text "$again" "$(text in-use)" 30
press "$again" Escape
next "$shots" aborted
expect_wizard_status -ne "0, though it installed nothing"
diff -u <(echo "$before") <(installation) || fail "the cancelled wizard changed the installation"
echo "$language wizard over a running Kolvaran: asked to close it, asked again on Retry; Cancel: status $end_status, installation unchanged"

# As a user would: a click on the strip of Kolvaran that shows above the wizard makes it the
# active window (the X focus alone leaves the message box active for Wine), then Alt+F4.
close_kolvaran_by_hand() {
  focus_window "$kolvaran_window"
  xdotool mousemove --window "$kolvaran_window" 10 10 click 1
  xdotool key --clearmodifiers alt+F4
  wait_for_gone "$kolvaran_pid" 30 || fail "Kolvaran did not close on Alt+F4"
}

# Retry once the user has closed it.
open_wizard "$installer"
next '' welcome licence font-licence users folder
box=$(message_box "$wizard" "$kolvaran_window")
wait_for_text "$box" "$(text in-use)" 30
close_kolvaran_by_hand
press "$box" Return
next '' progress
wait_for_text "$wizard" "$(text finish)" 60
# Not this time: a click on the box to start Kolvaran (at 183, 153 in the wizard) clears it, and
# the uninstaller below finds no Kolvaran running.
focus_window "$wizard"
xdotool mousemove --window "$wizard" 183 153 click 1
xdotool key Return
expect_wizard_status -eq "not 0, after Retry and a whole install"
grep -q 'changed by hand' "$folder/LICENSE.txt" && fail "Retry did not replace the program files"
echo "$language wizard: Retry after Kolvaran closed installed the program"

# The uninstaller over a running Kolvaran asks to close it too; Cancel removes nothing.
start_kolvaran
before=$(installation)
open_wizard "$uninstaller"
next '' uninstall
box=$(message_box "$wizard" "$kolvaran_window")
wait_for_text "$box" "$(text in-use)" 30
press "$box" Escape
next "$shots" uninstall-aborted
wait_for_uninstaller_copy
diff -u <(echo "$before") <(installation) || fail "the cancelled uninstaller changed the installation"
close_kolvaran_by_hand
echo "$language uninstaller over a running Kolvaran: asked to close it; Cancel removed nothing"

# The uninstaller speaks the installer's language, whatever the display language is now.
LC_ALL=$other open_wizard "$uninstaller"
next "$shots" uninstall
next "$shots" uninstalled
wait_for_uninstaller_copy
[ ! -e "$folder" ] && [ "$(entries)" = 0 ] && [ ! -e "$shortcut" ] ||
  fail "the uninstaller left $(find "$folder" 2>/dev/null | tr '\n' ' ') entries: $(entries)"
echo "$language uninstaller, run under LC_ALL=$other: spoke $language, removed everything"

cp "$scratch"/installer-"$language"-*.png "$screenshots/"
ls "$screenshots"/installer-"$language"-*.png
finish_and_clean_up
