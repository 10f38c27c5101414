# Builds the libraries for Windows once, from Debian's own sources, into a cache outside the
# checkout: Qt from the qt6-base source package, GoogleTest from the googletest package.
# Sourced by scripts/windows after common.sh.
# shellcheck shell=bash

KOLVARAN_CACHE=${KOLVARAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kolvaran}

# Only what the window and its tests use. The +dfsg source has no wintab, hence no tablet events;
# the windows platform plugin only compiles without OpenGL when the input is switched off too.
# Without Direct 2D 1.1 there is no direct2d platform plugin, a second build of the windows one.
# Qt switches on its stack protector by itself where the compiler has it; it is asked for here so
# that a Qt that silently lost it fails instead (MinGW-w64's own runtime, libmingwex, has the
# guard and the checking functions, so no libssp DLL is needed). No SBOM: nothing ships it.
KOLVARAN_QT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release
  -DFEATURE_stack_protector=ON
  -DQT_GENERATE_SBOM=OFF
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_opengl=OFF
  -DINPUT_opengl=no
  -DFEATURE_tabletevent=OFF
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_vulkan=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_ico=OFF
)

# Debian's patches to qt6-base that this Qt must not have: its packages leave plugins out of
# Qt's CMake packages by default (a Debian package must depend on each plugin it uses), which this
# private Qt for Windows, whose plugins the program folder ships, has no reason to.
KOLVARAN_QT_REVERTED_PATCHES=(enable_skip_plugins.patch)

# Changes to how Qt is built that its options do not show; a new value builds Qt anew.
KOLVARAN_QT_RECIPE="source paths mapped, time of the changelog"

KOLVARAN_MINGW_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)

# Writes an apt sources list holding a deb-src line for every deb source the machine already
# uses, so that `apt-get source` works without touching /etc/apt. Key options are not carried
# over: the root's sources, made from the Debian archive's, have none.
# Usage: write_deb_src_list OUT [APT-CONFIGURATION-FOLDER, /etc/apt unless given]
write_deb_src_list() {
  local out=$1 etc=${2:-/etc/apt}
  apt_deb_targets -o Dir::Etc="$(realpath "$etc")" | sed 's/^deb /deb-src /' >"$out"
  [ -s "$out" ] || { echo "no deb sources found in $etc to derive deb-src from" >&2; return 1; }
}

# Fetches the qt6-base source of exactly the version whose host tools (moc, rcc, uic) are
# installed: the cross-built libraries and the host tools must agree.
fetch_qt_source() {
  local version=$1 into=$2 apt_dir
  apt_dir=$(mktemp -d)
  chmod 755 "$apt_dir"  # apt downloads as its own unprivileged user
  write_deb_src_list "$apt_dir/sources.list"
  mkdir -p "$apt_dir/lists/partial"
  local apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                  -o Dir::State::Lists="$apt_dir/lists")
  apt-get "${apt_opts[@]}" update -q
  # The cache lies in a home folder apt's own download user may not enter.
  (cd "$into" && apt-get "${apt_opts[@]}" -o APT::Sandbox::User=root source -q "qt6-base=$version")
  rm -rf "$apt_dir"
}

# A short hash of what makes one cross-built library differ from another: its version, its
# options and the compiler.
windows_build_key() {
  { printf '%s\n' "$@"; x86_64-w64-mingw32-g++-posix -dumpfullversion; } | sha256sum | cut -c1-12
}

# Debian keeps the host Qt's CMake packages under the multiarch library folder.
host_qt_cmake_dir() {
  dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/Qt6HostInfo/Qt6HostInfoConfig.cmake$')")"
}

# Prints the prefix of the cached Qt for Windows, building it first when it is not there.
ensure_windows_qt() {
  ensure_packages "${KOLVARAN_MINGW_PACKAGES[@]}" ninja-build cmake dpkg-dev qt6-base-dev \
    qt6-base-dev-tools >&2
  local version key prefix work
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  key=$(windows_build_key "$version" "${KOLVARAN_QT_OPTIONS[@]}" \
    "${KOLVARAN_QT_REVERTED_PATCHES[@]}" "$KOLVARAN_QT_RECIPE")
  prefix="$KOLVARAN_CACHE/qt-${version//[^0-9A-Za-z.]/_}-mingw64-$key"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  work="$KOLVARAN_CACHE/work-$key"
  rm -rf "$prefix" "$work/build"
  mkdir -p "$work"
  echo "Building Qt $version for Windows into $prefix (once)" >&2
  local source patch
  source=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
  if [ -z "$source" ]; then
    fetch_qt_source "$version" "$work" >&2
    source=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
    for patch in "${KOLVARAN_QT_REVERTED_PATCHES[@]}"; do
      patch -d "$source" -R -p1 -s <"$source/debian/patches/$patch"
    done
  fi
  # Qt's messages name their source files: by made-up folders, since the cache's differs between
  # machines and the DLLs must not. The linker stamps each DLL's export table with the time,
  # which strip does not change later: that of the source package's last changelog entry, as
  # Debian builds its own packages.
  local maps="-ffile-prefix-map=$source=/qt-source -ffile-prefix-map=$work/build=/qt-build"
  local SOURCE_DATE_EPOCH
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
  export SOURCE_DATE_EPOCH
  cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$KOLVARAN_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(host_qt_cmake_dir)" \
    -DCMAKE_C_FLAGS="$maps" -DCMAKE_CXX_FLAGS="$maps" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${KOLVARAN_QT_OPTIONS[@]}" >&2
  # Elapsed and CPU time, the latter the figure that predicts a machine with fewer cores.
  local TIMEFORMAT="Qt for Windows built with $KOLVARAN_JOBS jobs: %0R s elapsed, \
%0U s user + %0S s system CPU"
  time cmake --build "$work/build" --parallel "$KOLVARAN_JOBS" >&2
  cmake --install "$work/build" >/dev/null
  touch "$prefix/.complete"
  rm -rf "$work"
  echo "$prefix"
}

# Prints the prefix of the cached GoogleTest for Windows, building it first when needed.
ensure_windows_gtest() {
  ensure_packages "${KOLVARAN_MINGW_PACKAGES[@]}" ninja-build cmake googletest >&2
  local version prefix work
  version=$(dpkg-query -W -f='${Version}' googletest)
  prefix="$KOLVARAN_CACHE/googletest-${version//[^0-9A-Za-z.]/_}-mingw64-$(windows_build_key "$version")"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  work=$(mktemp -d)
  rm -rf "$prefix"
  cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$KOLVARAN_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >&2
  cmake --build "$work" --parallel "$KOLVARAN_JOBS" >&2
  cmake --install "$work" >&2
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}
