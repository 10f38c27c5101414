# shellcheck shell=bash
# What the installer's tests share, sourced: the opening of each (the artefact it checks, a
# scratch folder of the run's own, a private X display and Wine prefix in it, so that two runs on
# one machine never meet); a way to wait for a window, read it, type into it and walk a wizard's
# pages; and the installed state, to compare before and after a run.
#
# Sets: here (the folder of these scripts) at once; scratch (by make_scratch, unless the sourcing
# script has set it); program, uninstaller, uninstall_key (Windows names of the installation);
# folder, menu, shortcut (where it lies), hive and windows_folder (by start_private_windows for
# an install for all users, which exports DISPLAY, WINEPREFIX and WINEDEBUG, and by
# install_kind); kolvaran_pid, kolvaran_window (by start_kolvaran); wizard_pid, wizard (by
# start_wizard); end_status (by wait_for_end); started_pids (what cleanup ends, to which a test
# adds what it starts).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck disable=SC2034 # read by the tests that source this file
scratch=${scratch:-} folder='' menu='' shortcut='' kolvaran_pid='' kolvaran_window='' end_status='' xvfb_pid=''

# Tesseract reads a page with OpenMP threads that spin while they wait for each other: on an
# oversubscribed machine one page took 81 s (62 s of CPU) with them, 0.2 s on one thread.
export OMP_THREAD_LIMIT=1

# The processes of the test's own Wine prefix: its server, services and programs, however far
# they forked away.
prefix_processes() {
  grep -lzx -- "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null |
    sed 's|^/proc/||; s|/environ$||' || true
}

# Every process a test starts is ended here, and nothing else.
started_pids=()
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  if [ -n "${WINEPREFIX:-}" ]; then
    # A wineserver caught in a loop answers no request, its own -k's included (Wine 10 was seen
    # spinning so during a silent install); then every process of the prefix is killed.
    if ! timeout "$(scaled 30)" wineserver -k 2>/dev/null ||
      ! timeout "$(scaled 30)" wineserver -w 2>/dev/null; then
      for pid in $(prefix_processes); do kill -KILL "$pid" 2>/dev/null || true; done
    fi
  fi
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# After a passing run: the scratch folder goes too (a failing run's stays, to be looked at).
finish_and_clean_up() {
  trap - EXIT
  cleanup
  rm -rf "$scratch"
}

fail() {
  echo "FAIL: $*"
  exit 1
}

# SECONDS for an event on a quiet machine, times how oversubscribed the machine is now (the
# load average over the cores, 1 to 6): each wait is sized for what it waits for, and a busy
# machine gets the time it needs instead of failing a total.
scaled() {
  local cores load
  cores=$(nproc)
  read -r load _ </proc/loadavg
  awk -v s="$1" -v l="$load" -v c="$cores" 'BEGIN {
    f = l / c; if (f < 1) f = 1; if (f > 6) f = 6; print int(s * f + 0.5) }'
}

# Xvfb picks a free display number itself and says which (-displayfd): no fixed number, no race
# with another run for one.
start_private_display() {
  local number_file=$scratch/display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  local limit
  limit=$(scaled 10)
  for _ in $(seq $((limit * 10))); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    sleep 0.1
  done
  [ -s "$number_file" ] || fail "Xvfb gave no display number in $limit s"
  DISPLAY=":$(head -n 1 "$number_file")"
  export DISPLAY
}

# A folder of the run's own below PARENT, in scratch: a failing run's stays there, to be looked
# at beside the next run's.
make_scratch() {
  mkdir -p "$1"
  scratch=$(mktemp -d "$(cd "$1" && pwd)/run.XXXXXX")
}

# A private X display and a fresh Wine prefix in the scratch folder (KIND as for
# prepare_prefix.sh), pointed at an install for all users.
start_private_windows() {
  local kind=${1:-}
  start_private_display
  export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
  "$here/prepare_prefix.sh" "$WINEPREFIX" ${kind:+"$kind"}
  install_kind machine
}

# The opening of a test of what the build wrote: ARTEFACT (the installer or the package) must be
# there, then a scratch folder below SCRATCH and a private Windows of KIND.
# Usage: start_test ARTEFACT SCRATCH [KIND]
start_test() {
  [ -f "$1" ] || { echo "no $1 (build the kolvaran_windows_artefacts target)"; exit 1; }
  make_scratch "$2"
  start_private_windows "${3:-}"
}

# Points the names below at one kind of install: "machine" (for all users: Program Files, the
# common Start menu, HKLM) or "user" (only for me: the user's own folders, HKCU). folder and
# menu are Unix paths, windows_folder, program and uninstaller Windows ones.
install_kind() {
  case $1 in
  machine)
    hive=HKLM
    windows_folder='C:\Program Files\Kolvaran'
    folder="$WINEPREFIX/drive_c/Program Files/Kolvaran"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    ;;
  user)
    hive=HKCU
    [ -n "${user_folders:-}" ] || user_folders=$(wine cmd /c 'echo %LOCALAPPDATA%^|%APPDATA%' | tr -d '\r')
    windows_folder="${user_folders%|*}\Programs\Kolvaran"
    folder=$(winepath -u "$windows_folder" 2>/dev/null)
    folder=${folder%/}
    menu=$(winepath -u "${user_folders#*|}\Microsoft\Windows\Start Menu\Programs" 2>/dev/null)
    menu=${menu%/}
    ;;
  *) fail "no kind of install $1: machine or user" ;;
  esac
  program="$windows_folder\kolvaran.exe"
  # shellcheck disable=SC2034 # read by the tests that source this file
  uninstaller="$windows_folder\uninstall.exe"
  # shellcheck disable=SC2034 # read by the tests that source this file
  shortcut="$menu/Kolvaran.lnk"
}
uninstall_key='\Uninstall\Kolvaran]'

# The installed programs as Windows lists them in HIVE (the kind's unless given), read from the
# running registry (Wine writes its .reg files only now and then).
uninstall_entries() {
  local file=$scratch/uninstall.reg
  rm -f "$file"
  wine reg export "${1:-$hive}"'\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'Z:'"${file//\//\\}" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
# How many entries of the installed programs in HIVE are called Kolvaran, and how many shortcuts
# in the kind's Start menu lead to it.
# shellcheck disable=SC2120 # the tests that source this file pass the hive
entries() { uninstall_entries "${1:-}" | grep -c '^"DisplayName"="Kolvaran"' || true; }
shortcuts() { find "$menu" -iname '*kolvaran*' 2>/dev/null | wc -l; }
entry_value() { uninstall_entries | grep -A20 -F "$uninstall_key" | grep -m1 "^\"$1\"=" || true; }

# The program folder's files with their checksums, the entry and the shortcuts: the installation
# as a whole, to show that a run which gave up left it exactly as it was.
installation() {
  (cd "$folder" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0r sha256sum) || true
  echo "entries: $(entries), shortcuts: $(shortcuts)"
  entry_value DisplayVersion
}

# Waits up to SECONDS for a window of this display whose name matches PATTERN and is not one of
# the ids in EXCEPT (space-separated), and prints its id. Wine maps its windows a while after it
# creates them, so a window is taken only once it is viewable.
wait_for_window() {
  local pattern=$1 seconds except=${3:-} id
  seconds=$(scaled "$2")
  for _ in $(seq $((seconds * 4))); do
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
      case " $except " in *" $id "*) continue ;; esac
      echo "$id"
      return 0
    done
    sleep 0.25
  done
  return 1
}

# Starts PROGRAM under Wine and waits for its first window whose name matches PATTERN and is not
# one of the ids in EXCEPT; leaves its process in wizard_pid and its window in wizard.
# Usage: start_wizard PATTERN EXCEPT PROGRAM [ARGUMENTS...]
start_wizard() {
  local pattern=$1 except=$2
  shift 2
  wine "$@" &
  wizard_pid=$!
  started_pids+=("$wizard_pid")
  # shellcheck disable=SC2034 # the callers' handle on the window
  wizard=$(wait_for_window "$pattern" 60 "$except") || fail "no window named $pattern for $*"
}

# Goes through the wizard's pages as a user does, by Return, from a table on standard input,
# "page|text" a line: waits for each page to show its TEXT (an extended regular expression),
# keeps its picture as PICTURES-PAGE.png when PICTURES is given, and runs `CHOOSE PAGE` when
# given, for a choice to make on a page before going on.
# Usage: walk_wizard [PICTURES [CHOOSE]] <TABLE
walk_wizard() {
  local pictures=${1:-} choose=${2:-} page text
  # The table on a descriptor of its own: a program started for a page (wine reads its standard
  # input) would take the rows that follow.
  while IFS='|' read -r page text <&3; do
    wait_for_text "$wizard" "$text" 60 "${pictures:+$pictures-$page.png}"
    [ -z "$choose" ] || "$choose" "$page"
    press "$wizard" Return
  done 3<&0 </dev/null
}

# Gives WINDOW the keyboard focus and checks it has it: Wine may still be mapping it (BadMatch)
# or may have replaced it (BadWindow), so this retries.
focus_window() {
  local window=$1
  for _ in $(seq $(($(scaled 10) * 4))); do
    if xdotool windowfocus "$window" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; then
      return 0
    fi
    sleep 0.25
  done
  fail "could not give window $window the focus"
}

# The text of WINDOW as Tesseract reads it, in Turkish and English, on one line.
read_window() {
  local window=$1 picture=$scratch/read.png
  import -window "$window" "$picture" 2>/dev/null || return 0
  convert "$picture" -resize 300% -colorspace Gray "$picture.big.png"
  tesseract "$picture.big.png" - -l tur+eng --psm 3 2>/dev/null | tr '\n\f' '  '
}

# Clicks the first word WORD that Tesseract finds in WINDOW, as a user clicks a button's text.
click_word() {
  local window=$1 word=$2 picture=$scratch/click.png at
  import -window "$window" "$picture"
  convert "$picture" -resize 300% -colorspace Gray "$picture.big.png"
  # TSV columns 7 to 10 are a word's box, 12 its text; the picture was made 3 times as large.
  at=$(tesseract "$picture.big.png" - -l tur+eng --psm 3 tsv 2>/dev/null |
    awk -F'\t' -v word="$word" '$12 == word { print int(($7 + $9 / 2) / 3), int(($8 + $10 / 2) / 3); exit }')
  [ -n "$at" ] || fail "window $window shows no word '$word' to click; it read: $(read_window "$window")"
  focus_window "$window"
  # shellcheck disable=SC2086 # two coordinates
  xdotool mousemove --window "$window" $at click 1
}

# Waits up to SECONDS until WINDOW shows TEXT (an extended regular expression), then keeps its
# picture as PICTURE; on failure, says what it showed instead.
wait_for_text() {
  local window=$1 text=$2 seconds picture=${4:-} seen=""
  seconds=$(scaled "$3")
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    seen=$(read_window "$window")
    if grep -qiE "$text" <<<"$seen"; then
      [ -z "$picture" ] || import -window "$window" "$picture"
      return 0
    fi
    sleep 0.5
  done
  [ -z "$picture" ] || import -window "$window" "$picture" 2>/dev/null || true
  fail "window $window ($(xdotool getwindowname "$window" 2>/dev/null)) did not show /$text/ in $seconds s; it read: $seen"
}

# Presses KEYS in WINDOW, which is given the focus first.
press() {
  local window=$1
  shift
  focus_window "$window"
  xdotool key --clearmodifiers "$@"
}

# The uninstaller as Windows starts it copies itself to the temporary folder (~nsuN.tmp), starts
# the copy and ends at once: the copy's end is what to wait for. NSIS passes the copy the folder
# as an unquoted "_?=" argument, which a run in place needs as well.
wait_for_uninstaller_copy() {
  local pid found seconds
  seconds=$(scaled 60)
  for _ in $(seq $((seconds * 4))); do
    found=
    for pid in $(pgrep -f '\\~nsu[^\\]*\.tmp\\' || true); do
      grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && found=$pid
    done
    [ -n "$found" ] || return 0
    sleep 0.25
  done
  fail "the uninstaller's copy still runs after $seconds s"
}
# Starts the installed program, leaves its process id in kolvaran_pid and its window's in
# kolvaran_window. In a session of its own: a stopped process in the test's process group would
# be sent SIGHUP by the kernel when that group is orphaned.
start_kolvaran() {
  setsid wine "$program" &
  kolvaran_pid=$!
  started_pids+=("$kolvaran_pid")
  # shellcheck disable=SC2034 # read by the tests that source this file
  kolvaran_window=$(wait_for_window '^Kolvaran$' 60) || fail "no Kolvaran window appeared"
}

# Runs COMMAND... under Wine and leaves its exit status in run_status. It may take SECONDS on a
# quiet machine, scaled by the load: a run still going then fails the test, with its name.
# Usage: run_wine SECONDS COMMAND [ARGUMENTS...]
run_wine() {
  local seconds=$1 pid
  shift
  wine "$@" &
  pid=$!
  started_pids+=("$pid")
  wait_for_end "$pid" "$seconds" ||
    fail "$* was still running after $(scaled "$seconds") s ($seconds s on a quiet machine); ended it"
  # shellcheck disable=SC2034 # read by the tests that source this file
  run_status=$end_status
}

# Waits for the prefix's Wine to end (after the last program, or a restart), with a deadline.
wine_ended() {
  local limit
  limit=$(scaled 120)
  timeout "$limit" wineserver --wait || fail "the prefix's wineserver did not end within $limit s"
}

# Whether the process PID has ended: gone, or a zombie (a child that has ended stays one until
# waited for).
process_ended() {
  [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Waits up to SECONDS for the process PID to end, whoever started it (Kolvaran started by the
# wizard, too).
wait_for_gone() {
  local pid=$1
  for _ in $(seq $(($(scaled "$2") * 4))); do
    process_ended "$pid" && return 0
    sleep 0.25
  done
  return 1
}

# Waits up to SECONDS for the process PID, a child of this shell, to end, and leaves its exit
# status in end_status.
wait_for_end() {
  wait_for_gone "$1" "$2" || return 1
  # shellcheck disable=SC2034 # read by the tests that source this file
  end_status=0
  # shellcheck disable=SC2034 # read by the tests that source this file
  wait "$1" || end_status=$?
}

# The result box, in window pixels: Frame1 at (280, 112), Label10 at (8, 16) inside it, 89 x 20.
read_result() {
  convert "$1" -crop 85x16+290+130 +repage -colorspace Gray -resize 400% -threshold 50% "$1.result.png"
  tesseract "$1.result.png" - --psm 7 -c tessedit_char_whitelist=0123456789.E+- 2>/dev/null |
    tr -d ' \n\f'
}

# DN 50, 25.5 m, one fitting of each kind typed into the running Kolvaran (the straight length
# box has the focus at start), Hesapla clicked, and the result box read until it says 53.6; the
# window's picture is left in SCREENSHOT.
# Usage: calculate_worked_example SCREENSHOT
calculate_worked_example() {
  local result
  xdotool type --delay 30 "25.5"
  xdotool key Tab
  xdotool type --delay 30 "53"
  xdotool key Tab
  for count in 1 1 1 1 1 1 1 1; do
    xdotool key Tab ctrl+a
    xdotool type --delay 30 "$count"
  done
  xdotool mousemove --window "$kolvaran_window" 344 188 click 1
  for _ in $(seq "$(scaled 5)"); do
    for _ in 1 2 3 4; do
      import -window "$kolvaran_window" "$1"
      result=$(read_result "$1")
      [ "$result" = 53.6 ] && break 2
      sleep 0.25
    done
  done
  [ "$result" = 53.6 ] || fail "the result box reads '$result', not 53.6 (see $1)"
  echo "worked example: the result box reads $result"
}
