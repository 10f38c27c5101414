# Shared by the project's scripts: installing what is missing and configuring a build.
# shellcheck shell=bash

KOLVARAN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KOLVARAN_JOBS=${KOLVARAN_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "need root to run: $*  (install sudo or run as root)" >&2
    return 1
  fi
}

# Installs the Debian packages that are not installed yet; does nothing when all are present.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # Another apt run (an unattended upgrade, a second build) may hold the lock: wait for it.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${missing[@]}"
}

# The machine's package sources as "deb URI SUITE COMPONENT" lines, one-line and deb822 files
# alike, read by apt itself (without fetched lists); APT-OPTIONS (-o Dir::Etc=FOLDER) point it
# at other configuration.
# Usage: apt_deb_targets [APT-OPTIONS...]
apt_deb_targets() {
  # shellcheck disable=SC2016 # apt's own format fields
  apt-get "$@" indextargets --no-release-info \
    --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 2>/dev/null |
    sort -u
}

# The tests run once more under a Turkish regional setting, whose separator is a comma; the
# locale has to exist first (the locales package brings only the tools to make it).
ensure_turkish_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'tr_TR.utf8'; then
    echo "Generating the tr_TR.UTF-8 locale"
    as_root localedef -i tr_TR -c -f UTF-8 tr_TR.UTF-8
  fi
}

# The package of the Liberation 2 fonts, the window's font: Debian 12 ships them as
# fonts-liberation2 beside the old 1.x fonts-liberation; Debian 13 moved them into
# fonts-liberation and keeps fonts-liberation2 as an empty transitional package.
liberation_fonts_package() {
  local candidate
  candidate=$(apt-cache policy fonts-liberation 2>/dev/null | awk '/Candidate:/ { print $2 }')
  if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
    dpkg --compare-versions "$candidate" ge 1:2; then
    echo fonts-liberation
  else
    echo fonts-liberation2
  fi
}

# What building the program and its tests needs, as debian/control lists it (build-essential,
# which every Debian package build implies, included). PROFILE arguments (-P nocheck) leave the
# tests' part out.
# Usage: ensure_build_dependencies [-P PROFILES]
ensure_build_dependencies() {
  ensure_packages dpkg-dev
  (cd "$KOLVARAN_ROOT" && dpkg-checkbuilddeps "$@" 2>/dev/null) && return 0
  echo "Installing the build dependencies of debian/control"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 build-dep -y -q \
    --no-install-recommends "$@" "$KOLVARAN_ROOT/"
}

# Configures the build folder of a preset (CMakePresets.json), `configure --preset NAME
# [CMAKE-ARGUMENTS...]`, showing CMake's output only when it fails. The presets make CMake's
# warnings errors themselves (-Werror=dev, and KOLVARAN_WERROR for message(WARNING)), so a preset
# run by hand checks what the scripts check.
configure() {
  local log
  [ "$1" = --preset ] || { echo "configure: --preset NAME expected, got: $*" >&2; return 1; }
  log=$(mktemp)
  if ! (cd "$KOLVARAN_ROOT" && cmake "$@") >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# Runs a workflow preset: configures, builds and tests, with KOLVARAN_JOBS jobs.
workflow() {
  (cd "$KOLVARAN_ROOT" &&
    CMAKE_BUILD_PARALLEL_LEVEL=$KOLVARAN_JOBS CTEST_PARALLEL_LEVEL=$KOLVARAN_JOBS \
      cmake --workflow --preset "$1")
}

build() {
  cmake --build "$1" --parallel "$KOLVARAN_JOBS" "${@:2}"
}
