#!/bin/sh
# The Windows icon comes from the same source as the Linux one: its 32 x 32 image must be the
# PNG, pixel for pixel, so an icon re-rendered for Linux alone fails here.
# Usage: check_icon.sh ICON.ico ICON-32.png
set -eu
ico=$1 png=$2
frame=$(identify -format '%p %w\n' "$ico" | awk '$2 == 32 { print $1; exit }')
[ -n "$frame" ] || { echo "$ico has no 32 x 32 image"; exit 1; }
differing=$(compare -metric AE "${ico}[$frame]" "$png" null: 2>&1) || true
[ "$differing" = 0 ] || { echo "$ico's 32 x 32 image differs from $png in $differing pixels"; exit 1; }
echo "the 32 x 32 image of $ico is $png; sizes: $(identify -format '%w ' "$ico")"
