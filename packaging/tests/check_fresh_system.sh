#!/usr/bin/env bash
# On a fresh minimal Debian of RELEASE, in a chroot: `apt install ./kolvaran_….deb` brings in what
# the program needs and the program starts; `apt remove kolvaran` takes away every file and folder
# of the package, adds nothing and leaves no trace in dpkg. What the dependencies' own scripts
# leave after `apt autoremove --purge` (systemd and D-Bus come in through Qt's recommendations) is
# listed, not judged. A package built on Debian 12 is checked on a fresh Debian 13 this way too:
# the renamed libraries there provide the old names. Needs root and the machine's apt sources;
# makes the chroot in CHROOT-FOLDER when it is missing.
# Usage: check_fresh_system.sh RELEASE PACKAGE.deb CHROOT-FOLDER
set -euo pipefail
export LC_ALL=C  # one collation for sort and comm
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$KOLVARAN_ROOT/scripts/release_root.sh"
release=$1
deb=$(realpath "$2")
root=$(realpath -m "$3")

# Every mount below belongs to a mount namespace of this script's own and ends with it.
if [ -z "${KOLVARAN_FRESH_NAMESPACE:-}" ]; then
  KOLVARAN_FRESH_NAMESPACE=1 exec unshare --mount --propagation private --fork -- "$0" "$@"
fi

# The chroot fetches from wherever this machine's apt does.
sources=$(release_apt_sources "$release")
[ -n "$sources" ] || { echo "no Debian apt source on this machine to derive $release from" >&2; exit 1; }
if [ ! -f "$root/etc/debian_version" ]; then
  ensure_packages mmdebstrap
  echo "Creating a minimal Debian $release in $root"
  mkdir -p "$(dirname "$root")"
  echo "$sources" >"$root.sources.list"
  mmdebstrap --mode=root --variant=minbase "$release" "$root" "$root.sources.list" \
    >"$root.mmdebstrap.log" 2>&1 || { tail -n 20 "$root.mmdebstrap.log"; exit 1; }
fi
echo "$sources" >"$root/etc/apt/sources.list"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
touch "$root/etc/resolv.conf"
mount --bind /etc/resolv.conf "$root/etc/resolv.conf"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
# The files of the system, leaving out what apt and dpkg keep about themselves and logs.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
    -o -path /var/cache/debconf \) -prune -o -print | sort
}

# A new install as it is today: with its point release and security updates.
in_root apt-get -q update >/dev/null
in_root apt-get -q -y upgrade >"$root.upgrade.log" 2>&1 || { cat "$root.upgrade.log"; exit 1; }
in_root apt-get -q -y autoremove --purge >/dev/null
snapshot >"$root.fresh"

# The dependencies first, on their own: the system without the package to come back to.
dependencies=$(dpkg-deb -f "$deb" Depends Recommends | sed 's/^[A-Za-z]*: //; s/([^)]*)//g' |
  sed 's/[,|]/\n/g' | tr -d ' ' | grep . | sort -u)
new_dependencies=$(for name in $dependencies; do
  in_root dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed ||
    echo "$name"
done)
if [ -n "$new_dependencies" ]; then
  # shellcheck disable=SC2086 # split on purpose: one package name per word
  in_root apt-get -q -y install $new_dependencies >"$root.dependencies.log" 2>&1 ||
    { cat "$root.dependencies.log"; exit 1; }
  # shellcheck disable=SC2086 # split on purpose: one package name per word
  in_root apt-mark auto $new_dependencies >/dev/null  # so that autoremove takes them again
fi
snapshot >"$root.before"

cp "$deb" "$root/tmp/"
in_root apt-get -q -y install "/tmp/$(basename "$deb")" >"$root.install.log" 2>&1 ||
  { cat "$root.install.log"; exit 1; }
grep -E '^(Setting up|Unpacking) kolvaran ' "$root.install.log"
rm "$root/tmp/$(basename "$deb")"

status=0
fail() {
  echo "FAIL: $*"
  status=1
}
missing_libraries=$(in_root ldd /usr/bin/kolvaran | grep 'not found' || true)
[ -z "$missing_libraries" ] || fail "libraries missing: $missing_libraries"
# Running until stopped means the window came up; a missing plugin or library ends it at once.
in_root mkdir -p -m 700 /tmp/runtime
set +e
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 3 /usr/bin/kolvaran
started=$?
set -e
[ $started -eq 124 ] || fail "the program ended with status $started instead of running"
snapshot >"$root.installed"

in_root apt-get -q -y remove kolvaran >"$root.remove.log" 2>&1 || { cat "$root.remove.log"; exit 1; }
grep -E '^Removing kolvaran ' "$root.remove.log"
snapshot >"$root.removed"
diff -u "$root.before" "$root.removed" || fail "apt remove does not bring back the system as it was"
state=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' kolvaran 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = "un " ] || fail "dpkg still knows kolvaran: '$state'"
echo "the install added $(comm -13 "$root.before" "$root.installed" | wc -l) paths;" \
  "apt remove took away $(comm -23 "$root.installed" "$root.removed" | wc -l) and left" \
  "$(comm -13 "$root.before" "$root.removed" | wc -l)"

in_root apt-get -q -y autoremove --purge >"$root.autoremove.log" 2>&1
snapshot >"$root.after"
echo "after autoremove --purge of $(grep -c '^Removing' "$root.autoremove.log") packages, their" \
  "scripts left, against the fresh system:"
comm -3 "$root.fresh" "$root.after" | sed 's/^/  /'
exit $status
