#!/bin/sh
# Writes the page's folder into a zip whose bytes depend only on the files: one time for every
# entry (SOURCE_DATE_EPOCH, else the zip format's first day), names in byte order, no extra
# fields, and the times read in UTC.
# Usage: make_zip.sh FOLDER ZIP
set -eu
folder=$1 zip=$2
epoch=${SOURCE_DATE_EPOCH:-315532800}
rm -f "$zip"
export TZ=UTC
find "$folder" -exec touch -h -d "@$epoch" {} +
cd "$(dirname "$folder")"
find "$(basename "$folder")" -type f | LC_ALL=C sort | zip -q -9 -X -@ "$zip"
