#!/usr/bin/env bash
# On a fresh minimal Debian 12, in a chroot: `apt install ./kolvaran_….deb` brings in what the
# program needs and the program starts; `apt remove kolvaran` takes away every file and folder of
# the package, adds nothing and leaves no trace in dpkg. What the dependencies' own scripts leave
# after `apt autoremove --purge` (systemd and D-Bus come in through Qt's recommendations) is
# listed, not judged. Needs root and the machine's apt sources; creates the chroot when missing.
# Usage: check_fresh_system.sh PACKAGE.deb CHROOT-FOLDER
set -euo pipefail
export LC_ALL=C  # one collation for sort and comm
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
deb=$(realpath "$1")
root=$(realpath -m "$2")

ensure_packages debootstrap
# The chroot fetches from wherever this machine's apt does.
sources=$(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
  'Created-By: Packages' | awk '$1 == "deb" && $3 ~ /^bookworm/' | sort -u)
[ -n "$sources" ] || { echo "no bookworm apt source on this machine" >&2; exit 1; }
if [ ! -f "$root/etc/debian_version" ]; then
  mirror=$(echo "$sources" | awk '$3 == "bookworm" { print $2; exit }')
  echo "Creating a minimal Debian 12 in $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log"; exit 1; }
fi
echo "$sources" | awk '{ print $1, $2, $3, $4 }' >"$root/etc/apt/sources.list"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}"; done
}
trap unmount_all EXIT
for fs in proc sys dev/pts; do
  mountpoint -q "$root/$fs" && continue
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev/pts) mount -t devpts devpts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$fs")
done

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
# The files of the system, leaving out what apt and dpkg keep about themselves and logs.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
    -o -path /var/cache/debconf \) -prune -o -print | sort
}

# Debian 12 as a new install is today: with its point release and security updates.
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
  # shellcheck disable=SC2086
  in_root apt-get -q -y install $new_dependencies >"$root.dependencies.log" 2>&1 ||
    { cat "$root.dependencies.log"; exit 1; }
  # shellcheck disable=SC2086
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
missing=$(in_root ldd /usr/bin/kolvaran | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries missing: $missing"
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
