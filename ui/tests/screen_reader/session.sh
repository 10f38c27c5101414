#!/bin/sh
# Runs one screen-reader test in a desktop of its own: a private X server and a private D-Bus
# session, with a home folder under HOME-FOLDER so that no setting of the user's is touched.
# Usage: session.sh HOME-FOLDER TEST-SCRIPT ARGUMENTS...
set -eu
home=$1
shift
if [ -z "${KOLVARAN_INSIDE_SESSION:-}" ]; then
  rm -rf "$home"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  # D-Bus starts dconf and the accessibility bus with the environment set here.
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" KOLVARAN_INSIDE_SESSION=1
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    dbus-run-session -- "$0" "$home" "$@"
fi
# Debian's own Python, which has the AT-SPI bindings.
exec /usr/bin/python3 "$@"
