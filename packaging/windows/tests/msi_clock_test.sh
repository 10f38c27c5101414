#!/bin/sh
# The MSI's times are SOURCE_DATE_EPOCH's however late wixl reads the clock: a stand-in program
# folder is packed by make_msi.sh twice, once as it runs and once with wixl started 1.5 s late,
# as on a loaded machine; both packages must say the epoch's time and be the same bytes. A clock
# that runs on from the epoch (faketime's default) puts the late one's times seconds later.
# Usage: msi_clock_test.sh SCRATCH
set -eu
windows=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$1"
mkdir -p "$1/Kolvaran/platforms" "$1/late"
scratch=$(cd "$1" && pwd)
export SOURCE_DATE_EPOCH=1767225600 TZ=UTC
echo "the program" >"$scratch/Kolvaran/kolvaran.exe"
echo "its plugin" >"$scratch/Kolvaran/platforms/qwindows.dll"
find "$scratch/Kolvaran" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
wixl=$(command -v wixl)
printf '#!/bin/sh\nsleep 1.5\nexec %s "$@"\n' "$wixl" >"$scratch/late/wixl"
chmod +x "$scratch/late/wixl"

"$windows/make_msi.sh" "$scratch/Kolvaran" "$scratch/on-time.msi" 1.0.0 "$windows/kolvaran.ico" \
  "$windows/kolvaran.wxs"
PATH=$scratch/late:$PATH "$windows/make_msi.sh" "$scratch/Kolvaran" "$scratch/late.msi" 1.0.0 \
  "$windows/kolvaran.ico" "$windows/kolvaran.wxs"

status=0
epoch_time=$(date -d "@$SOURCE_DATE_EPOCH")
for msi in on-time late; do
  for field in Created "Last saved"; do
    when=$(msiinfo suminfo "$scratch/$msi.msi" | sed -n "s/^$field: //p")
    if [ "$(date -d "$when" +%s)" = "$SOURCE_DATE_EPOCH" ]; then
      echo "ok: $msi: $field $when"
    else
      echo "FAIL: $msi: $field is $when, not $epoch_time"
      status=1
    fi
  done
done
if cmp "$scratch/on-time.msi" "$scratch/late.msi"; then
  echo "ok: the same bytes"
else
  status=1
fi
[ "$status" -ne 0 ] || rm -rf "$scratch"
exit "$status"
