# A check's failures: each is said and the check goes on, so that one run names every fault; the
# check ends with `exit $status`. Sourced by sh and bash checks alike.
# shellcheck shell=sh
# shellcheck disable=SC2034 # read by the checks that source this file
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
