#!/bin/sh
# The reproducibility check's report on a difference, on small stand-ins for the artefacts: a zip,
# an NSIS installer and a folder whose one file differs, two MSIs a second apart, two same files,
# and a diffoscope that fails. Each row's report must name what differs and where, or say that nothing does.
# Usage: explain_difference_test.sh SCRATCH
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$1"
mkdir -p "$1"
scratch=$(cd "$1" && pwd)

# Two builds, a and b, of a folder Kolvaran whose LICENSE.txt holds "licence TEXT".
for build in a b; do
  mkdir -p "$scratch/$build/Kolvaran/fonts"
  echo "same in both" >"$scratch/$build/Kolvaran/fonts/LICENSE-Liberation.txt"
  echo "licence $build-side" >"$scratch/$build/Kolvaran/LICENSE.txt"
  # Only the text differs, not the times.
  find "$scratch/$build/Kolvaran" -exec touch -d @1700000000 {} +
  (cd "$scratch/$build" && find Kolvaran | LC_ALL=C sort | zip -q -X -@ Kolvaran.zip)
  cat >"$scratch/$build/setup.nsi" <<EOF
Unicode true
OutFile "$scratch/$build/setup.exe"
InstallDir "\$PROGRAMFILES64\\Kolvaran"
SetCompressor /SOLID lzma
Section
  SetOutPath "\$INSTDIR"
  File "$scratch/$build/Kolvaran/LICENSE.txt"
SectionEnd
EOF
  makensis -V1 "$scratch/$build/setup.nsi"
done
cp "$scratch/a/Kolvaran.zip" "$scratch/same.zip"
# One folder packed into an MSI a second apart: only the summary's times differ.
for second in 0 1; do
  SOURCE_DATE_EPOCH=$((1700000000 + second)) "$here/../make_msi.sh" "$scratch/a/Kolvaran" \
    "$scratch/$second.msi" 1.0.0 "$here/../kolvaran.ico" "$here/../kolvaran.wxs"
done
# A diffoscope that cannot read its input, ahead of the real one.
mkdir -p "$scratch/broken"
printf '#!/bin/sh\necho "cannot read the input" >&2\nexit 2\n' >"$scratch/broken/diffoscope"
chmod +x "$scratch/broken/diffoscope"

failures=0
# Each row: what it shows | A | B | a folder of programs ahead of the system's | patterns
# (grep -E, joined by &&) that the report holds | one that it must not hold.
row=0
while IFS='|' read -r what a b path want unwanted; do
  row=$((row + 1))
  out=$(PATH=${path:+$scratch/$path:}$PATH "$here/explain_difference.sh" \
    "$scratch/$a" "$scratch/$b" "$scratch/reports/$row" 2>&1) || {
    echo "FAIL: $what: the report ended with status $?: $out"
    failures=$((failures + 1))
    continue
  }
  missing=
  rest=$want
  while [ -n "$rest" ]; do
    pattern=${rest%%&&*}
    if [ "$pattern" = "$rest" ]; then rest=; else rest=${rest#*&&}; fi
    echo "$out" | grep -qE -- "$pattern" || missing="$missing /$pattern/"
  done
  if [ -n "$missing" ] || { [ -n "$unwanted" ] && echo "$out" | grep -qE -- "$unwanted"; }; then
    echo "FAIL: $what: the report lacks$missing${unwanted:+ or has /$unwanted/}:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
done <<'EOF'
a zip: its member and both texts|a/Kolvaran.zip|b/Kolvaran.zip||Kolvaran/LICENSE.txt&&-licence a-side&&\+licence b-side|LICENSE-Liberation
an installer: the file it holds|a/setup.exe|b/setup.exe||what differs in setup.exe-contents&&LICENSE.txt&&-licence a-side|
a folder: its file|a/Kolvaran|b/Kolvaran||LICENSE.txt&&\+licence b-side|LICENSE-Liberation
an MSI: its summary's times|0.msi|1.msi||what differs in 0.msi-contents&&-Created: Tue Nov 14 22:13:20 2023&&\+Last saved: Tue Nov 14 22:13:21 2023|
two same files: no difference|a/Kolvaran.zip|same.zip||diffoscope finds no difference|licence
a failing diffoscope: its message and the offsets|a/Kolvaran.zip|b/Kolvaran.zip|broken|cannot read the input&&first differing bytes&&^ *[0-9]+ +[0-7]+ +[0-7]+$|
EOF
[ "$failures" -eq 0 ] && rm -rf "$scratch"
exit "$failures"
