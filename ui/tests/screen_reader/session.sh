#!/usr/bin/env bash
# Runs one screen-reader test in a desktop of its own (session.py): a private X server, D-Bus
# session and home folder under HOME-FOLDER, so that nothing of the user's is touched or seen.
# Where the machine allows it, the session is a PID namespace of its own: Orca's check for
# another Orca of the same user (pgrep) then sees only this session's processes, so the user's
# own screen reader and a second run keep theirs, and the kernel ends whatever the session leaves.
# Afterwards no process may be left that carries the session's runtime folder.
# Usage: session.sh HOME-FOLDER TEST-SCRIPT ARGUMENTS...
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
home=$1
shift

# The desktop's programs, and those the test names in KOLVARAN_SESSION_NEEDS, come with
# debian/control's pkg.kolvaran.alltests profile (pkg.kolvaran.web for the page's Orca test):
# without one the test cannot run here, which is a skip (77) that says why, not a failure of the
# program.
missing=()
for program in Xvfb xauth dbus-daemon dbus-send openbox xdotool gsettings \
  /usr/libexec/at-spi-bus-launcher ${KOLVARAN_SESSION_NEEDS:-}; do
  command -v "$program" >/dev/null || missing+=("$program")
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=("python3-pyatspi")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: not installed: ${missing[*]} (apt-get build-dep -P pkg.kolvaran.alltests ./," \
    "or -P pkg.kolvaran.web for the page's Orca test)"
  exit 77
fi

rm -rf "$home"
mkdir -p "$home"
# Short, so that the socket paths inside stay within the length a socket address allows.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/kolvaran-session.XXXXXX")
trap 'rm -rf "$runtime"' EXIT

# A proc of the namespace's own over /proc, made private first so that the mount stays inside
# (unshare's --mount-proc cannot, where / is no mount point: in a chroot).
private_proc='mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"'
isolate=()
for user in "" "--user --map-root-user"; do
  # shellcheck disable=SC2206  # the user options are words
  command=(unshare $user --pid --fork --mount --propagation unchanged --kill-child
    /bin/sh -c "$private_proc" session)
  if "${command[@]}" true 2>/dev/null; then
    isolate=("${command[@]}")
    break
  fi
done
[ ${#isolate[@]} -gt 0 ] || echo "no PID namespace here: the session ends its processes itself"

status=0
# The tests' modules are imported from the checkout, which gets no bytecode caches.
export PYTHONDONTWRITEBYTECODE=1
# Debian's own Python, which has the AT-SPI bindings.
"${isolate[@]}" /usr/bin/python3 "$here/session.py" "$runtime" "$home" "$@" || status=$?

# Every process of the session inherited its runtime folder; none may outlive it.
left=$(grep -lzx -- "XDG_RUNTIME_DIR=$runtime" /proc/[0-9]*/environ 2>/dev/null || true)
if [ -n "$left" ]; then
  for environ in $left; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    echo "FAIL: left running after the session: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" || true)"
    kill -KILL "$pid" 2>/dev/null || true
  done
  exit 1
fi
exit "$status"
