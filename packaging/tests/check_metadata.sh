#!/bin/sh
# The desktop entry and the AppStream metainfo validate with no errors and no warnings.
# Usage: check_metadata.sh DESKTOP-FILE METAINFO-FILE
set -eu
out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "desktop-file-validate: $out"; exit 1; }
out=$(appstreamcli validate --no-net --no-color "$2" 2>&1) || { echo "$out"; exit 1; }
if echo "$out" | grep -qE '^[EW]:'; then echo "$out"; exit 1; fi
echo "desktop entry and metainfo are valid"
