#!/bin/sh
# Builds the Windows zip, installer and MSI of one commit twice, unsigned, with scripts/windows
# --artefacts, from two clones in folders of different depth (with the cached Qt), and checks that
# both come out the same bytes, that every time in the zip, the MSI and the program's PE header is
# the commit's, that the zip lists its entries in name order, and that none names the folder it
# was built in.
# A difference is shown here, in the test's output, so that a CI log alone says which file
# differs and where (explain_difference.sh). The run's folder (clones, logs, whole reports)
# stays when the run fails and goes when it passes.
# Usage: check_reproducible.sh COMMIT.bundle SCRATCH
set -eu
bundle=$1 explain=$(dirname "$0")/explain_difference.sh
[ -f "$bundle" ] || { echo "no $bundle: scripts/windows makes it before it enters the root"; exit 1; }
mkdir -p "$2"
scratch=$(mktemp -d "$(cd "$2" && pwd)/run.XXXXXX")

# shellcheck source=../../../scripts/tests/fail.sh
. "$(dirname "$0")/../../../scripts/tests/fail.sh"

# Two folders of different depth, so that no build path can hide in a fixed-length field. The
# time must come from each clone's own commit, not from the run that started this test.
first=$scratch/first/kolvaran
second=$scratch/second/elsewhere/kolvaran
for clone in "$first" "$second"; do
  git -c advice.detachedHead=false -c init.defaultBranch=main clone --quiet "$bundle" "$clone"
  started=$(date +%s)
  # A signed build is never the same twice (the signing time); the unsigned one must be.
  env -u SOURCE_DATE_EPOCH -u KOLVARAN_SIGN_PKCS12 -u KOLVARAN_SIGN_PASSWORD_FILE \
    "$clone/scripts/windows" --artefacts >"$clone.log" 2>&1 ||
    { cat "$clone.log"; exit 1; }
  echo "built ${clone#"$scratch"/} in $(($(date +%s) - started)) s (load $(cut -d' ' -f1-3 /proc/loadavg))"
done
epoch=$(git -C "$first" log -1 --format=%ct)
echo "built $(git -C "$first" log -1 --format='%h (%ci)') twice"

out=$first/build/windows
# The program folder is what the zip, the installer and the MSI are made of: where it differs,
# so do they, and its report is the one to read.
folder_same=1
if ! diff -r -q "$out/Kolvaran" "$second/build/windows/Kolvaran" >"$scratch/folders.diff" 2>&1; then
  folder_same=0
  fail "the program folders differ: $(sed "s|$scratch/||g" "$scratch/folders.diff")"
  "$explain" "$out/Kolvaran" "$second/build/windows/Kolvaran" "$scratch/reports"
fi
for file in "$out"/*.zip "$out"/*.exe "$out"/*.msi; do
  name=$(basename "$file")
  other=$second/build/windows/$name
  sha256sum "$file" "$other" | sed "s|$scratch/||"
  cmp -s "$file" "$other" && continue
  fail "$name differs between the two builds: $(cmp -l "$file" "$other" | wc -l) bytes"
  [ "$folder_same" = 0 ] || "$explain" "$file" "$other" "$scratch/reports"
done

zip=$(ls "$out"/*.zip)
# zipinfo -T prints each entry's time as yyyymmdd.hhmmss, in local time: TZ pinned.
times=$(TZ=UTC zipinfo -T "$zip" | awk '$NF ~ /^Kolvaran/ { print $(NF - 1) }' | sort -u)
# DOS times count seconds in twos: an odd second is rounded one way or the other.
ok=0
for t in "$epoch" $((epoch - epoch % 2)) $((epoch + epoch % 2)); do
  [ "$times" = "$(TZ=UTC date -d "@$t" +%Y%m%d.%H%M%S)" ] && ok=1
done
[ $ok = 1 ] || fail "the zip's entries are not all at the commit's time $(TZ=UTC date -d "@$epoch"): $times"
entries=$(zipinfo -1 "$zip")
[ "$entries" = "$(echo "$entries" | LC_ALL=C sort)" ] || fail "the zip's entries are not in name order"

stamp=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$first/build/windows/Kolvaran/kolvaran.exe" |
  sed -n 's/^Time\/Date[[:space:]]*//p')
[ "$(TZ=UTC date -d "$stamp" +%s)" = "$epoch" ] ||
  fail "kolvaran.exe's PE time stamp $stamp is not the commit's"

# msiinfo prints the package's times in local time: TZ pinned.
for field in Created "Last saved"; do
  when=$(TZ=UTC msiinfo suminfo "$out"/*.msi | sed -n "s/^$field: //p")
  [ "$(TZ=UTC date -d "$when" +%s)" = "$epoch" ] ||
    fail "the MSI's time '$field' is $when, not the commit's $(TZ=UTC date -d "@$epoch")"
done

# The build folders' names, as text or as Windows' UTF-16, in any file that ships (the zip and
# the installer hold them compressed) and in the MSI's tables (wixl is given the files' paths).
for file in $(find "$out/Kolvaran" -type f | LC_ALL=C sort) "$out"/*.msi; do
  if grep -qaF "$scratch" "$file" || strings -el "$file" | grep -qF "$scratch"; then
    fail "${file#"$out"/} names the build folder"
  fi
done

[ $status -eq 0 ] || exit $status
echo "the zip, the installer and the MSI are the same bytes from both clones"
rm -rf "$scratch"
