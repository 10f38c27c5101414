#!/usr/bin/env bash
# The deb-src list that `apt-get source` gets, from a fixture apt folder in both source formats:
# switched-off and source-only entries give nothing.
# Usage: check_deb_src.sh PROJECT-ROOT SCRATCH-FILE
set -euo pipefail
root=$1 out=$2
source "$root/scripts/common.sh"
source "$root/packaging/windows/libraries.sh"
here=$(dirname "${BASH_SOURCE[0]}")
write_deb_src_list "$out" "$here/apt"
diff -u "$here/deb_src_expected.list" "$out"
echo "deb-src list derived from one-line and deb822 sources"
