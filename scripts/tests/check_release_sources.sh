#!/usr/bin/env bash
# The apt entries of another release's root, from a fixture of what apt knows on a Debian 12
# machine: its Debian suites renamed, vendors' archives and look-alike suites left out.
# Usage: check_release_sources.sh PROJECT-ROOT
set -euo pipefail
root=$1
here=$(dirname "${BASH_SOURCE[0]}")
source "$root/scripts/common.sh"
source "$root/scripts/release_root.sh"
rename_release_suites bookworm trixie <"$here/release_targets.txt" |
  LC_ALL=C diff -u <(LC_ALL=C sort "$here/release_sources_expected.list") <(LC_ALL=C sort)
echo "the Debian 12 suites renamed for Debian 13, and nothing else"
