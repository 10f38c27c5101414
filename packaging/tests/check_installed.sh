#!/usr/bin/env bash
# The package on a fresh minimal Debian of RELEASE, with Debian's own tools: autopkgtest installs
# it with its tests' dependencies and runs debian/tests against the installed program; piuparts
# (as root or through sudo: it makes chroots) installs it, removes and purges it, and fails on anything left
# behind. Given the package of the release before, piuparts also installs that one through apt
# and upgrades it to PACKAGE.deb, as a system upgraded to RELEASE does. Both start from images
# made from the machine's apt sources (release_root.sh).
# Usage: check_installed.sh RELEASE PACKAGE.deb SCRATCH [PREVIOUS.deb]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$KOLVARAN_ROOT/scripts/release_root.sh"
release=$1
deb=$(realpath "$2")
scratch=$(realpath -m "$3")
previous=${4:+$(realpath "$4")}
rm -rf "$scratch"
mkdir -p "$scratch"

# autopkgtest's null backend inside a throwaway root: it runs as root and as anyone else, and in
# a chroot, where its own unshare backend cannot make a user namespace.
started=$SECONDS
image=$(ensure_image "$release" apt ca-certificates,autopkgtest)
root=$scratch/root
unpack_image "$image" "$root"
git -C "$KOLVARAN_ROOT" archive --prefix=source/ HEAD | tar -x -C "$scratch"
status=0
# mmdebstrap leaves no package lists behind.
# shellcheck disable=SC2016 # expanded by the shell inside the root
in_root "$root" sh -c 'apt-get -q update >/dev/null && exec "$@"' autopkgtest autopkgtest \
  --no-built-binaries --output-dir "$scratch/autopkgtest" "$deb" "$scratch/source" -- null ||
  status=$?
remove_root "$root"
echo "autopkgtest on Debian $release: status $status in $((SECONDS - started)) s"
[ $status -eq 0 ] || exit $status

if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
  started=$SECONDS
  image=$(ensure_image "$release" minbase "")
  cp "$image" "$scratch/base.tar"
  upgrade=()
  if [ -n "$previous" ]; then
    # The package before, in a repository of its own that apt in the chroot knows from the base.
    mkdir -p "$scratch/previous/etc/apt/sources.list.d"
    cp "$previous" "$scratch/previous/"
    (cd "$scratch/previous" && dpkg-scanpackages . >Packages 2>/dev/null)
    echo "deb [trusted=yes] file://$scratch/previous ./" \
      >"$scratch/previous/etc/apt/sources.list.d/kolvaran-previous.list"
    tar -C "$scratch/previous" --owner=0 --group=0 -rf "$scratch/base.tar" \
      ./etc/apt/sources.list.d/kolvaran-previous.list
    upgrade=(--bindmount "$scratch/previous")
  fi
  # piuparts unpacks its base with tar -z.
  gzip -1 "$scratch/base.tar"
  as_root piuparts --basetgz "$scratch/base.tar.gz" --keep-sources-list --distribution "$release" \
    --ignore=/var/cache/debconf/tmp.ci/ "${upgrade[@]}" \
    --tmpdir "$scratch" --log-file "$scratch/piuparts.log" "$deb" >/dev/null 2>&1 || status=$?
  grep -E -A4 'ERROR: FAIL|INFO: PASS' "$scratch/piuparts.log" | grep -v DEBUG || true
  echo "piuparts on Debian $release: status $status in $((SECONDS - started)) s"
else
  echo "piuparts: skipped, it needs root (or sudo without a password)"
fi
exit $status
