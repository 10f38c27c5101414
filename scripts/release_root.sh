# Roots of the other supported Debian releases, made from this machine's own apt sources and
# kept outside the checkout, so that one machine builds and tests on every supported release.
# Sourced after common.sh.
# shellcheck shell=bash

KOLVARAN_CACHE=${KOLVARAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kolvaran}

# The releases the project supports, oldest first: Debian 12 (Qt 6.4) and Debian 13 (Qt 6.8 LTS).
KOLVARAN_RELEASES=(bookworm trixie)
# The release whose toolchain, Qt source, Wine and NSIS make the Windows program, whatever the
# host: the newest, whose Qt is a long-term-support release.
# shellcheck disable=SC2034 # read by the scripts that source this file
KOLVARAN_WINDOWS_RELEASE=${KOLVARAN_RELEASES[-1]}
# A root older than this is made anew, as a fresh install of its release would be today.
KOLVARAN_ROOT_MAX_DAYS=7

host_release() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# One-line apt entries for RELEASE, from the Debian suites this machine already uses: the host's
# suite and its -updates and -security companions, renamed. apt knows its sources' targets only
# once it has fetched their lists, which a freshly made system may not have yet.
release_apt_sources() {
  local release=$1 targets
  targets=$(apt_deb_targets)
  if [ -z "$targets" ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q >&2
    targets=$(apt_deb_targets)
  fi
  echo "$targets" | rename_release_suites "$(host_release)" "$release"
}

apt_deb_targets() {
  apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Created-By: Packages' 2>/dev/null | sort -u
}

# Reads "deb URI SUITE COMPONENT" lines and writes those of HOST's suites (HOST, HOST-updates,
# HOST-security …) for RELEASE instead. Other archives (vendors' suites are not named after the
# release) stay out.
# Usage: rename_release_suites HOST RELEASE <TARGETS
rename_release_suites() {
  awk -v host="$1" -v release="$2" '
    $1 == "deb" && ($3 == host || index($3, host "-") == 1) {
      print "deb", $2, release substr($3, length(host) + 1), $4
    }' | sort -u
}

release_root_path() {
  echo "$KOLVARAN_CACHE/roots/$1"
}

# Makes the root of RELEASE when it is missing, older than KOLVARAN_ROOT_MAX_DAYS or made from
# other apt sources, brings it up to date once a day, and prints its path. Concurrent callers wait
# for each other.
ensure_release_root() {
  local release=$1 root sources
  root=$(release_root_path "$release")
  mkdir -p "$KOLVARAN_CACHE"
  as_root mkdir -p "$(dirname "$root")"
  sources=$(release_apt_sources "$release")
  [ -n "$sources" ] || { echo "no Debian apt source on this machine to derive $release from" >&2; return 1; }
  (
    flock 9
    if [ -f "$root/.kolvaran-sources" ] && [ "$(cat "$root/.kolvaran-sources")" = "$sources" ] &&
      [ -z "$(find "$root/.kolvaran-sources" -mtime +"$KOLVARAN_ROOT_MAX_DAYS")" ]; then
      if [ -n "$(find "$root/.kolvaran-updated" -mmin +720)" ]; then
        echo "Updating the $release root" >&2
        in_release_root "$release" apt-get -q update >&2
        in_release_root "$release" apt-get -q -y dist-upgrade >&2
        as_root touch "$root/.kolvaran-updated"
      fi
    else
      make_release_root "$release" "$root" "$sources" >&2
    fi
  ) 9>>"$KOLVARAN_CACHE/root-$release.lock"
  echo "$root"
}

make_release_root() {
  local release=$1 root=$2 sources=$3 list log started=$SECONDS
  ensure_packages mmdebstrap >&2
  list=$(mktemp)
  echo "$sources" >"$list"
  log=$KOLVARAN_CACHE/root-$release.log
  echo "Making a Debian $release root in $root"
  as_root rm -rf "$root.new"
  if ! as_root mmdebstrap --mode=root --variant=apt --include=ca-certificates,locales \
    --aptopt='Acquire::Retries "3"' "$release" "$root.new" "$list" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    rm -f "$list"
    echo "making the $release root failed; its log: $log" >&2
    return 1
  fi
  rm -f "$list"
  echo "$sources" | as_root tee "$root.new/.kolvaran-sources" >/dev/null
  as_root touch "$root.new/.kolvaran-updated"
  # A run still inside the old root keeps what it has open; the new one takes its place at once.
  [ -d "$root" ] && as_root mv "$root" "$root.old"
  as_root mv "$root.new" "$root"
  as_root rm -rf "$root.old"
  echo "Made the $release root in $((SECONDS - started)) s"
}

# Through sudo the checkout belongs to the caller, not to root, and git inside refuses it unless
# told it is safe: in a global configuration, since git hands neither -c nor GIT_CONFIG_COUNT on
# to the upload-pack of a local clone.
root_git_config() {
  local file=$KOLVARAN_CACHE/root-gitconfig
  printf '[safe]\n\tdirectory = %s\n\tdirectory = %s/.git\n' "$KOLVARAN_ROOT" "$KOLVARAN_ROOT" >"$file"
  echo "$file"
}

# Runs a command as root inside the root of RELEASE, in a mount namespace of its own so that
# every mount ends with it: the checkout and the cache appear at the same paths as on the host,
# /tmp is private. What the command installs stays in the root.
# Usage: in_release_root RELEASE COMMAND [ARGUMENTS...]
in_release_root() {
  local release=$1
  shift
  mkdir -p "$KOLVARAN_CACHE"
  local status=0
  as_root unshare --mount --propagation private --fork -- \
    "$KOLVARAN_ROOT/scripts/enter_root.sh" "$(release_root_path "$release")" \
    "$KOLVARAN_ROOT" "$KOLVARAN_CACHE" \
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" KOLVARAN_RELEASE="$release" \
    KOLVARAN_JOBS="$KOLVARAN_JOBS" KOLVARAN_CACHE="$KOLVARAN_CACHE" \
    GIT_CONFIG_GLOBAL="$(root_git_config)" "$@" || status=$?
  # Through sudo, what the command wrote to the checkout and the cache goes back to the caller.
  if [ "$(id -u)" -ne 0 ]; then
    as_root find "$KOLVARAN_ROOT/build" "$KOLVARAN_CACHE" -path "$KOLVARAN_CACHE/roots" -prune \
      -o -user 0 -exec chown -h "$(id -u):$(id -g)" {} + 2>/dev/null || true
  fi
  return $status
}
