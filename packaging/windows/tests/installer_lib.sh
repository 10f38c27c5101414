# shellcheck shell=bash
# What the installer's tests share, sourced: a private X display and Wine prefix in a scratch
# folder of their own, so that two runs on one machine never meet; a way to wait for a window,
# read it and type into it; and the installed state, to compare before and after a run.
#
# Takes, set by the sourcing script first: here (the folder of these scripts) and scratch (a
# folder of the run's own).
# Sets for it: program, uninstaller, uninstall_key (Windows names of the installation); folder,
# menu, shortcut (where it lies, by start_private_windows, which also exports DISPLAY, WINEPREFIX
# and WINEDEBUG); kolvaran_pid, kolvaran_window (by start_kolvaran); end_status (by
# wait_for_end); started_pids (what cleanup ends, to which a test adds what it starts).
: "${here:?set by the sourcing script}" "${scratch:?set by the sourcing script}"
# shellcheck disable=SC2034 # read by the tests that source this file
folder='' menu='' shortcut='' kolvaran_pid='' kolvaran_window='' end_status='' xvfb_pid=''

# Every process a test starts is ended here, and nothing else.
started_pids=()
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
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

# Xvfb picks a free display number itself and says which (-displayfd): no fixed number, no race
# with another run for one.
start_private_display() {
  local number_file=$scratch/display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    sleep 0.1
  done
  [ -s "$number_file" ] || fail "Xvfb gave no display number in 10 s"
  DISPLAY=":$(head -n 1 "$number_file")"
  export DISPLAY
}

# KIND as for prepare_prefix.sh.
start_private_windows() {
  local kind=${1:-}
  start_private_display
  export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
  "$here/prepare_prefix.sh" "$WINEPREFIX" ${kind:+"$kind"}
  folder="$WINEPREFIX/drive_c/Program Files/Kolvaran"
  menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  # shellcheck disable=SC2034 # read by the tests that source this file
  shortcut="$menu/Kolvaran.lnk"
}

# Windows path of the installed program and its uninstaller.
program='C:\Program Files\Kolvaran\kolvaran.exe'
# shellcheck disable=SC2034 # read by the tests that source this file
uninstaller='C:\Program Files\Kolvaran\uninstall.exe'
uninstall_key='\Uninstall\Kolvaran]'

# The installed programs as Windows lists them, read from the running registry (Wine writes
# system.reg only now and then).
uninstall_entries() {
  local file=$scratch/uninstall.reg
  rm -f "$file"
  wine reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'Z:'"${file//\//\\}" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
# How many entries of the installed programs are called Kolvaran, and how many Start-menu
# shortcuts lead to it.
entries() { uninstall_entries | grep -c '^"DisplayName"="Kolvaran"' || true; }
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
  local pattern=$1 seconds=$2 except=${3:-} id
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

# Gives WINDOW the keyboard focus and checks it has it: Wine may still be mapping it (BadMatch)
# or may have replaced it (BadWindow), so this retries.
focus_window() {
  local window=$1
  for _ in $(seq 40); do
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

# Waits up to SECONDS until WINDOW shows TEXT (an extended regular expression), then keeps its
# picture as PICTURE; on failure, says what it showed instead.
wait_for_text() {
  local window=$1 text=$2 seconds=$3 picture=${4:-} seen=""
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
  local pid found
  for _ in $(seq 240); do
    found=
    for pid in $(pgrep -f '\\~nsu[^\\]*\.tmp\\' || true); do
      grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && found=$pid
    done
    [ -n "$found" ] || return 0
    sleep 0.25
  done
  fail "the uninstaller's copy still runs after 60 s"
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

# Whether the process PID has ended: gone, or a zombie (a child that has ended stays one until
# waited for).
process_ended() {
  [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Waits up to SECONDS for the process PID, a child of this shell, to end, and leaves its exit
# status in end_status.
wait_for_end() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 4))); do
    # shellcheck disable=SC2034 # read by the tests that source this file
    if process_ended "$pid"; then
      end_status=0
      wait "$pid" || end_status=$?
      return 0
    fi
    sleep 0.25
  done
  return 1
}
