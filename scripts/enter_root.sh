#!/usr/bin/env bash
# The inside of in_root (release_root.sh): run as root in a fresh mount and PID namespace, it
# mounts what a command needs into a root folder and runs the command there. Where the namespace
# shares its mounts with the machine's (in a chroot, whose / cannot be made private), the mounts
# are taken away again when the command ends.
# Usage: enter_root.sh ROOT CHECKOUT CACHE COMMAND [ARGUMENTS...]
set -euo pipefail
root=$1 checkout=$2 cache=$3
shift 3
# Root's tools, also for a caller that is root only in a user namespace.
PATH=/usr/sbin:/usr/bin:/sbin:/bin

mounted=()
undo_mounts() {
  local target
  for target in "${mounted[@]}"; do
    umount --recursive --lazy "$target" 2>/dev/null || true
  done
}
trap undo_mounts EXIT
# Usage: mount_at MOUNT-ARGUMENTS... TARGET
mount_at() {
  mount "$@"
  mounted=("${!#}" "${mounted[@]}")
}

mount_at -t proc proc "$root/proc"
mount_at --rbind /sys "$root/sys"
mount_at --rbind /dev "$root/dev"
mount_at -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount_at -t tmpfs -o mode=755 tmpfs "$root/run"
# Name look-ups for apt go wherever the host's do.
touch "$root/etc/resolv.conf"
mount_at --bind /etc/resolv.conf "$root/etc/resolv.conf"
for folder in "$checkout" "$cache"; do
  mkdir -p "$root$folder"
  mount_at --bind "$folder" "$root$folder"
done
# chroot itself starts in /: the command starts in the checkout, as on the host.
status=0
chroot "$root" /usr/bin/env --chdir="$checkout" "$@" || status=$?
exit $status
