#!/bin/sh
# Builds the Debian package with CPack and checks it: exactly the listed files under /usr,
# library dependencies found by dpkg-shlibdeps, its section, and no lintian errors.
# Usage: check_package.sh BUILD-FOLDER EXPECTED-FILES SCRATCH
set -eu
build=$1 expected=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/kolvaran_*.deb)
echo "built $(basename "$deb")"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$scratch/files"
sort "$expected" | diff -u - "$scratch/files"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  echo "$depends" | grep -q "$library (>=" || { echo "no versioned dependency on $library"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Section)" = science ]
if command -v lintian >/dev/null 2>&1; then
  report=$(lintian --allow-root "$deb" 2>&1) || true
  echo "$report"
  if echo "$report" | grep -q '^E:'; then exit 1; fi
else
  echo "lintian is not installed; skipped"
fi
