#!/bin/sh
# Builds the Debian package of the last commit twice with reprotest, from copies of a clone in
# different folders and with the environment, regional setting, time zone, umask, home, CPU
# count and kernel varied, and checks it: the two builds are the same bytes (diffoscope says
# where they differ if not); every time inside is the commit's; blhc finds every hardening flag
# on every compile and link line of the build log; the program is hardened and stripped, its
# debug symbols in the -dbgsym package under its build id; lintian finds nothing; exactly the
# listed files under /usr, with the library dependencies dpkg-shlibdeps finds. A package that
# passes is written to OUTPUT, where the checks of the installed package take it from.
# Usage: check_package.sh SOURCE-FOLDER EXPECTED-FILES SCRATCH OUTPUT
set -eu
source_folder=$1 expected=$2 scratch=$3 output=$4
rm -rf "$scratch" "$output"
mkdir -p "$scratch"

clone=$scratch/kolvaran
git clone --quiet "$source_folder" "$clone"
# shellcheck source=../../scripts/tests/fail.sh
. "$(dirname "$0")/../../scripts/tests/fail.sh"
# The time and user variations need faketime's and a second user's set-up, the file-order one
# FUSE and the host-name one a namespace of their own; the commit's time is checked below.
export KOLVARAN_BUILD_LOG=$scratch/build.log
started=$(date +%s)
# shellcheck disable=SC2016 # expanded by the shell reprotest starts, inside each build's copy
reprotest --variations=environment,build_path,kernel,num_cpus,home,locales,exec_path,timezone,umask \
  --min-cpus "${KOLVARAN_JOBS:-2}" --store-dir "$scratch/store" \
  -c 'scripts/package build/package >../package.log 2>&1 || status=$?
    cp build/package/build.log "$KOLVARAN_BUILD_LOG"; [ "${status:-0}" = 0 ] || { cat ../package.log; exit 1; }' \
  "$clone" 'build/package/*.deb' >"$scratch/reprotest.log" 2>&1 || {
  tail -n 60 "$scratch/reprotest.log"
  fail "the two builds differ (reprotest and diffoscope: $scratch/reprotest.log)"
}
echo "reprotest: two builds in $(($(date +%s) - started)) s: $(tail -n 1 "$scratch/reprotest.log")"
[ $status -eq 0 ] || exit $status
first=$scratch/store/control/source-root/build/package
epoch=$(git -C "$clone" log -1 --format=%ct)
out=$first
deb=$(ls "$out"/kolvaran_*.deb)
dbgsym=$(ls "$out"/kolvaran-dbgsym_*.deb)

# Archive members and files alike carry the commit's time (TZ pinned, ar and tar print local time).
commit_time=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
for package in "$deb" "$dbgsym"; do
  for part in --fsys-tarfile --ctrl-tarfile; do
    times=$(dpkg-deb $part "$package" | TZ=UTC0 tar -tv --full-time | awk '{ print $4, $5 }' |
      sort -u)
    [ "$times" = "$commit_time" ] ||
      fail "$(basename "$package") $part: times are not all the commit's $commit_time: $times"
  done
  # awk's fields drop the blank ar pads a one-digit day with: the day is compared unpadded.
  ar_times=$(TZ=UTC0 ar tv "$package" | awk '{ print $4, $5, $6, $7 }' | sort -u)
  [ "$ar_times" = "$(TZ=UTC0 date -d "@$epoch" '+%b %-d %H:%M %Y')" ] ||
    fail "$(basename "$package"): archive member times $ar_times are not the commit's"
done

tree=$scratch/tree
dpkg-deb -x "$deb" "$tree"
dpkg-deb -x "$dbgsym" "$tree.dbgsym"
program=$tree/usr/bin/kolvaran

# hardening-check counts a call to a __*_chk function as the proof of _FORTIFY_SOURCE; a program
# whose every copy goes to a heap buffer (std::string) has no such call even when built with it,
# and the tool then reports "only unprotected functions" (its manual page calls this a false
# alarm). For that case the proof is the build log, which blhc reads below.
report=$(hardening-check "$program" 2>&1) || true
echo "$report"
for check in "Position Independent Executable" "Stack protected" "Read-only relocations" \
  "Immediate binding"; do
  echo "$report" | grep -q "^ $check: yes" || fail "hardening-check: $check is not yes"
done
# blhc reads the flags off the build log instead; --bindnow, because GCC builds PIE by default
# and dpkg-buildflags passes no -fPIE that --all would look for.
blhc --bindnow "$KOLVARAN_BUILD_LOG" || fail "blhc: hardening flags missing from the build log"

# Stripped, with its symbols kept apart under its build id, as dh_strip does.
sections=$(readelf -S -W "$program")
for section in .debug_info .symtab; do
  ! echo "$sections" | grep -q " $section " || fail "the packaged program still has $section"
done
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
symbols=$tree.dbgsym/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug
if [ -z "$build_id" ] || [ ! -f "$symbols" ]; then
  fail "no debug symbols for build id '$build_id' in $(basename "$dbgsym")"
else
  readelf -S -W "$symbols" 2>/dev/null | grep -q " .debug_info " || fail "$symbols holds no .debug_info"
  [ "$(readelf -n "$symbols" 2>/dev/null | sed -n 's/.*Build ID: //p')" = "$build_id" ] ||
    fail "$symbols has another build id"
  build_folder=$(sed -n 's/.* -ffile-prefix-map=\([^=]*\)=\. .*/\1/p' "$KOLVARAN_BUILD_LOG" | head -n 1)
  [ -n "$build_folder" ] || fail "no build folder in the build log"
  ! strings -a "$symbols" | grep -qF "$build_folder" || fail "the debug symbols name the build folder"
fi

# Nothing from lintian, even pedantic and informational, but the note that a first upload closes
# no bug report.
lint=$(lintian --pedantic -I --allow-root --tag-display-limit 0 "$out"/*.deb 2>&1) ||
  true
echo "lintian: ${lint:-(nothing)}"
others=$(echo "$lint" | grep -v '^W: kolvaran: initial-upload-closes-no-bugs ' | grep . || true)
[ -z "$others" ] || fail "lintian: $others"

# The installed files: the install rules' and the Debian changelog debhelper adds.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$scratch/files"
{ cat "$expected"; echo share/doc/kolvaran/changelog.Debian.gz; } | sort |
  diff -u - "$scratch/files" || fail "the package's files differ from $expected"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The packages of the libraries the program loads, asked of dpkg: Debian 13's 64-bit time_t
# transition renamed Qt's (libqt6core6t64), so no list of names would hold on both releases.
for soname in libc.so.6 libstdc++.so.6 libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
  path=$(ldd "$program" | awk -v soname="$soname" '$1 == soname { print $3 }')
  # dpkg knows each file by one path: the loader's (/lib/…) on Debian 12, the /usr/lib one after
  # Debian 13's merged-/usr move.
  library=$( (dpkg -S "$path" || dpkg -S "$(realpath "$path")") 2>/dev/null | head -n 1 |
    cut -d: -f1)
  [ -n "$library" ] || { fail "no installed package holds $soname ($path)"; continue; }
  echo "$depends" | grep -q "$library (>=" || fail "no versioned dependency on $library ($soname)"
done
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "the section is not science"

[ $status -eq 0 ] || exit $status
mkdir -p "$output"
cp "$out"/*.deb "$output"/
echo "the package is reproducible, hardened and lintian-clean: $(cd "$output" && echo *.deb) in $output"
