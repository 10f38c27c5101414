#!/usr/bin/env bash
# The package on a fresh minimal Debian of RELEASE, with one of Debian's own tools: autopkgtest
# installs it with its tests' dependencies and runs debian/tests against the installed program;
# piuparts (as root or through sudo: it makes chroots) installs it, removes and purges it, and
# fails on anything left behind. Given the package of the release before, piuparts also installs
# that one through apt and upgrades it to PACKAGE, as a system upgraded to RELEASE does. Both
# start from images made from the machine's apt sources (release_root.sh). PACKAGE is the .deb,
# or the folder that holds it. Exits with 77 when the check cannot run here (piuparts without
# root; autopkgtest without root or subordinate IDs), saying why.
# Usage: check_installed.sh autopkgtest|piuparts RELEASE PACKAGE SCRATCH [PREVIOUS.deb]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$KOLVARAN_ROOT/scripts/release_root.sh"
check=$1 release=$2
if [ -d "$3" ]; then
  deb=$(realpath -m "$(echo "$3"/kolvaran_*.deb)")
else
  deb=$(realpath -m "$3")
fi
[ -f "$deb" ] || { echo "no package $3"; exit 1; }
scratch=$(realpath -m "$4")
previous=${5:+$(realpath "$5")}
rm -rf "$scratch"
mkdir -p "$scratch"
started=$SECONDS
status=0

if [ "$check" = autopkgtest ]; then
  # autopkgtest's own unshare backend maps the caller's subordinate IDs (/etc/subuid) into a user
  # namespace of the release's image. Without a range, or where the kernel makes no user
  # namespace (in a chroot or a container): its null backend inside a throwaway root of our own,
  # autopkgtest in it.
  if unshare --user --map-auto --map-root-user true 2>/dev/null; then
    backend=unshare
  elif as_root_of_roots true 2>/dev/null; then
    backend=null
  else
    echo "SKIPPED: autopkgtest needs root, or a subordinate ID range (/etc/subuid) for a user namespace"
    exit 77
  fi
  git -C "$KOLVARAN_ROOT" archive --prefix=source/ HEAD | tar -x -C "$scratch"
  # mmdebstrap leaves no package lists behind.
  if [ "$backend" = unshare ]; then
    image=$(ensure_image "$release" apt ca-certificates)
    autopkgtest --no-built-binaries --output-dir "$scratch/autopkgtest" \
      --setup-commands='apt-get -q update >/dev/null' "$deb" "$scratch/source" -- \
      unshare --release "$release" --tarball "$image" || status=$?
  else
    image=$(ensure_image "$release" apt ca-certificates,autopkgtest)
    root=$scratch/root
    unpack_image "$image" "$root"
    # shellcheck disable=SC2016 # expanded by the shell inside the root
    in_root "$root" sh -c 'apt-get -q update >/dev/null && exec "$@"' autopkgtest autopkgtest \
      --no-built-binaries --output-dir "$scratch/autopkgtest" "$deb" "$scratch/source" -- null ||
      status=$?
    remove_root "$root"
  fi
  echo "autopkgtest on Debian $release, $backend backend: status $status in $((SECONDS - started)) s"
  exit $status
fi

[ "$check" = piuparts ] || { echo "no check $check: autopkgtest or piuparts"; exit 1; }
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "SKIPPED: piuparts needs root (or sudo without a password) to make its chroots"
  exit 77
fi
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
exit $status
