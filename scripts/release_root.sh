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
# The release whose emscripten (Debian 12's cannot build the core), node and browsers make and
# test the web edition, whatever the host.
# shellcheck disable=SC2034 # read by the scripts that source this file
KOLVARAN_WEB_RELEASE=${KOLVARAN_RELEASES[-1]}

host_release() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# One-line apt entries for RELEASE, from the Debian suites this machine already uses: the host's
# suite and its -updates and -security companions, renamed.
release_apt_sources() {
  apt_deb_targets | rename_release_suites "$(host_release)" "$1"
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

KOLVARAN_IMAGES=$KOLVARAN_CACHE/images

# The IDs a root's files belong to: as root the machine's own; as anyone else a user namespace
# in which the caller is root and its subordinate IDs (/etc/subuid) are the root's other users,
# so that what a command writes to the checkout stays the caller's and no sudo is needed.
# Usage: as_root_of_roots COMMAND [ARGUMENTS...]
as_root_of_roots() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif unshare --user --map-auto --map-root-user -- true 2>/dev/null; then
    unshare --user --map-auto --map-root-user -- "$@"
  else
    # The kernel refuses a user namespace inside a chroot, and without uidmap or an /etc/subuid
    # range there is none to map: say which, rather than fail later in mmdebstrap or tar.
    echo "no user namespace can be made here (in a chroot, or without uidmap and an /etc/subuid" \
      "range for $(id -un)): run this as root" >&2
    return 1
  fi
}

# Makes, once for the machine's apt sources, a tarball of a minimal Debian RELEASE of VARIANT
# with PACKAGES (mmdebstrap: as root directly, as anyone else in a user namespace), and prints
# its path. Concurrent callers wait for each other.
# Usage: ensure_image RELEASE VARIANT PACKAGES
ensure_image() {
  local release=$1 variant=$2 packages=$3 image sources list started=$SECONDS
  image=$KOLVARAN_IMAGES/$release-$variant${packages:+-${packages//,/-}}.tar
  sources=$(release_apt_sources "$release")
  [ -n "$sources" ] || { echo "no Debian apt source on this machine to derive $release from" >&2; return 1; }
  mkdir -p "$KOLVARAN_IMAGES"
  (
    flock 9
    if [ ! -f "$image" ] || [ "$(cat "$image.sources" 2>/dev/null)" != "$sources" ]; then
      ensure_packages mmdebstrap uidmap >&2
      # mmdebstrap's own unshare mode needs the same user namespace.
      as_root_of_roots true || return 1
      echo "Making the Debian $release image $image" >&2
      list=$(mktemp)
      echo "$sources" >"$list"
      if ! mmdebstrap --mode=auto --format=tar --variant="$variant" ${packages:+--include="$packages"} \
        --aptopt='Acquire::Retries "3"' "$release" "$image.new" "$list" >"$image.log" 2>&1; then
        tail -n 30 "$image.log" >&2
        rm -f "$list" "$image.new"
        echo "making the $release image failed; its log: $image.log" >&2
        return 1
      fi
      rm -f "$list"
      mv "$image.new" "$image"
      echo "$sources" >"$image.sources"
      echo "Made the $release image in $((SECONDS - started)) s" >&2
    fi
  ) 9>>"$image.lock" || return 1
  echo "$image"
}

# Unpacks IMAGE into the folder ROOT, which must not exist yet.
unpack_image() {
  mkdir -m 755 "$2"
  # Devices come from the machine's /dev (enter_root.sh); a user namespace cannot make them.
  as_root_of_roots tar -C "$2" --numeric-owner -xpf "$1" --exclude='./dev/*'
}

remove_root() {
  as_root_of_roots rm -rf "$1"
}

release_root_path() {
  echo "$KOLVARAN_IMAGES/$1"
}

# Unpacks the root of RELEASE from its image when it is missing or older than the image, and
# prints its path. What commands install in it stays until the image is made anew.
ensure_release_root() {
  local release=$1 image root
  image=$(ensure_image "$release" apt ca-certificates,locales) || return 1
  root=$(release_root_path "$release")
  (
    flock 9
    if [ ! -f "$root/.kolvaran-image" ] || [ "$image" -nt "$root/.kolvaran-image" ]; then
      echo "Unpacking the $release root in $root" >&2
      [ ! -e "$root.new" ] || remove_root "$root.new"
      unpack_image "$image" "$root.new"
      touch "$root.new/.kolvaran-image"
      # A run still inside the old root keeps what it has open; the new one takes its place.
      [ ! -e "$root" ] || mv "$root" "$root.old"
      mv "$root.new" "$root"
      [ ! -e "$root.old" ] || remove_root "$root.old"
    fi
  ) 9>>"$root.lock" || return 1
  echo "$root"
}

# Runs a command as root inside the root folder ROOT, in a mount and PID namespace of its own
# (enter_root.sh): the checkout and the cache appear at the same paths as on the host, /tmp is
# private, and every process the command leaves ends with it.
# Usage: in_root ROOT COMMAND [ARGUMENTS...]
in_root() {
  local root=$1 propagation=private
  shift
  mkdir -p "$KOLVARAN_CACHE"
  # In a chroot, / is no mount point and its propagation cannot be changed; enter_root.sh then
  # takes its mounts away itself.
  as_root_of_roots unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
  as_root_of_roots unshare --mount --pid --fork --kill-child --propagation "$propagation" -- \
    "$KOLVARAN_ROOT/scripts/enter_root.sh" "$root" "$KOLVARAN_ROOT" "$KOLVARAN_CACHE" \
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" KOLVARAN_JOBS="$KOLVARAN_JOBS" \
    KOLVARAN_CACHE="$KOLVARAN_CACHE" "$@"
}

# Runs a command as root inside the root of RELEASE (ensure_release_root), which it tells by
# KOLVARAN_RELEASE. What the command installs stays in the root.
# Usage: in_release_root RELEASE COMMAND [ARGUMENTS...]
in_release_root() {
  local release=$1
  shift
  in_root "$(release_root_path "$release")" env KOLVARAN_RELEASE="$release" "$@"
}
