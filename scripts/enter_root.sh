#!/usr/bin/env bash
# The inside of in_release_root (release_root.sh): run as root in a fresh mount namespace, it
# mounts what a command needs into the release's root and runs the command there. Every mount
# belongs to the namespace, so all of them end with the command, however it ends.
# Usage: enter_root.sh ROOT CHECKOUT CACHE COMMAND [ARGUMENTS...]
set -euo pipefail
root=$1 checkout=$2 cache=$3
shift 3

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
# Name look-ups for apt go wherever the host's do.
touch "$root/etc/resolv.conf"
mount --bind /etc/resolv.conf "$root/etc/resolv.conf"
for folder in "$checkout" "$cache"; do
  mkdir -p "$root$folder"
  mount --bind "$folder" "$root$folder"
done
# chroot itself starts in /: the command starts in the checkout, as on the host.
exec chroot "$root" /usr/bin/env --chdir="$checkout" "$@"
