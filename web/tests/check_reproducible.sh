#!/bin/sh
# The page's files are the same bytes from two clones of the same commit, built in folders of
# different names: what differs is said file by file (diffoscope, where it is installed).
# Usage: check_reproducible.sh CHECKOUT SCRATCH
set -eu
checkout=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
: "${SOURCE_DATE_EPOCH:=$(git -C "$checkout" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH TZ=UTC
for clone in first second-clone; do
  git clone --quiet --no-local "$checkout" "$scratch/$clone"
  (cd "$scratch/$clone" &&
    cmake --preset web -DKOLVARAN_TESTS=OFF >"$scratch/$clone.log" 2>&1 &&
    cmake --build build/web/cmake >>"$scratch/$clone.log" 2>&1) || {
    cat "$scratch/$clone.log"
    exit 1
  }
done
status=0
for file in kolvaran.html Kolvaran-1.0.0-web.zip; do
  a=$scratch/first/build/web/$file b=$scratch/second-clone/build/web/$file
  if cmp -s "$a" "$b"; then
    echo "same: $file ($(sha256sum <"$a" | cut -c1-16))"
  else
    echo "DIFFERENT: $file"
    if command -v diffoscope >/dev/null; then diffoscope --text - "$a" "$b" | head -n 200 || true; fi
    status=1
  fi
done
[ "$status" = 0 ] && rm -rf "$scratch"
exit "$status"
