#!/usr/bin/env bash
# The configuration's one warning check, which no script greps for: where KOLVARAN_WERROR is on
# (every preset, debian/rules), a package's CMake file that calls message(WARNING) fails the
# configuration, naming the warning; where it is off, the same file only warns. The package is
# GoogleTest, whose config file a fixture stands in for (finding nothing, so that FindGTest goes
# on to the installed one).
# Usage: check_configure_warning.sh SOURCE-FOLDER SCRATCH-FOLDER
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/gtest"
cat >"$scratch/gtest/GTestConfig.cmake" <<'FIXTURE'
message(WARNING "the fixture's GTestConfig.cmake warns")
set(GTest_FOUND FALSE)
FIXTURE

# Usage: configure_core WERROR: the core and its tests, printing CMake's output.
configure_core() {
  cmake -S "$source" -B "$scratch/werror-$1" -DKOLVARAN_UI=OFF -DKOLVARAN_TESTS=ON \
    -DKOLVARAN_WERROR="$1" -DGTest_DIR="$scratch/gtest" 2>&1
}

status=0
if output=$(configure_core ON); then
  echo "with KOLVARAN_WERROR=ON the configuration passed over the warning:"
  echo "$output"
  status=1
elif ! grep -q "the fixture's GTestConfig.cmake warns" <<<"$output"; then
  echo "with KOLVARAN_WERROR=ON the configuration failed, but not on the fixture's warning:"
  echo "$output"
  status=1
fi
if ! output=$(configure_core OFF); then
  echo "with KOLVARAN_WERROR=OFF the configuration failed:"
  echo "$output"
  status=1
elif ! grep -A1 "^CMake Warning" <<<"$output" | grep -q "the fixture's GTestConfig.cmake warns"; then
  echo "with KOLVARAN_WERROR=OFF the fixture's warning never reached CMake:"
  echo "$output"
  status=1
fi
[ "$status" -ne 0 ] || echo "a package's message(WARNING) fails the configuration with KOLVARAN_WERROR=ON and warns without it"
rm -rf "$scratch"
exit "$status"
