#!/usr/bin/env bash
# The soak (kolvaran_soak) twice: on Qt's offscreen platform without an assistive technology,
# then under Xvfb with the accessibility bridge on and a listening client, in a private desktop
# session of the screen-reader tests (session.sh).
# Usage: bench/soak.sh BUILD-FOLDER [CALCULATIONS [PASTES [PASTE-KIB]]]
#   (a build configured with KOLVARAN_BENCHMARKS=ON)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
soak=$(cd "$1" && pwd)/bench/kolvaran_soak
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== without an assistive technology (offscreen)"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
  "$soak" "$@"
echo "== with the accessibility bridge and a listening client (Xvfb)"
KOLVARAN_SESSION_SECONDS=${KOLVARAN_SESSION_SECONDS:-1800} \
  "$here/../ui/tests/screen_reader/session.sh" "$work/session" "$here/soak_session.py" "$soak" "$@"
