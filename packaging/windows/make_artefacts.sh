#!/bin/sh
# Installs the Windows build into a program folder, strips it, and writes the folder's zip, the
# NSIS installer and the Windows Installer package beside it; with a certificate
# (KOLVARAN_SIGN_PKCS12, see sign.sh), kolvaran.exe, the uninstaller, the installer and the
# package are signed. A PE file keeps its exports and imports in tables of their own,
# so stripping every symbol is safe.
# Two runs from one commit make the same bytes: every time inside is SOURCE_DATE_EPOCH (the
# commit's, set by scripts/windows; now when unset) and nothing depends on the order in which
# the file system lists a folder.
# Usage: make_artefacts.sh BUILD-FOLDER OUTPUT VERSION STRIP INSTALLER.nsi ICON.ico PACKAGE.wxs
set -eu
build=$1 output=$2 version=$3 strip=$4 script=$5 icon=$6 wxs=$7
here=$(cd "$(dirname "$0")" && pwd)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}
# zip writes local times; strip stamps each file's PE header with SOURCE_DATE_EPOCH.
export SOURCE_DATE_EPOCH TZ=UTC

folder=$output/Kolvaran
zip=Kolvaran-$version-windows-x64.zip
setup=Kolvaran-$version-setup.exe msi=Kolvaran-$version-x64.msi
mkdir -p "$output"
(cd "${output:?}" && rm -rf Kolvaran "$zip" "$setup" "$msi")
cmake --install "$build" --prefix "$folder" >/dev/null
find "$folder" \( -name '*.dll' -o -name '*.exe' \) -exec "$strip" --strip-all {} +
sign=
if [ -n "${KOLVARAN_SIGN_PKCS12:-}" ]; then
  sign=$here/sign.sh
  "$sign" "$folder/kolvaran.exe"
fi
# The zip and the installer store each file's time and the zip its mode too.
chmod -R u=rwX,go=rX "$folder"
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The program's files and folders, for the installer to check and the uninstaller to delete;
# folders deepest first, so that every folder is empty when its turn comes.
remove=$output/uninstall-list.nsh
(
  cd "$folder"
  find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|  !insertmacro ProgramFile "&"|'
  find . -mindepth 1 -type d | LC_ALL=C sort -r |
    sed 's|^\./||; s|/|\\|g; s|.*|  !insertmacro ProgramFolder "&"|'
) >"$remove"

# Apparent sizes: blocks allocated differ between file systems.
size_kb=$(du -sk --apparent-size "$folder" | cut -f1)
# makensis signs the uninstaller it writes into the installer, and then the installer.
makensis -V2 -DVERSION="$version" -DFOLDER="$folder" -DICON="$icon" -DREMOVE="$remove" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$output/$setup" ${sign:+-DSIGN="$sign"} "$script"
# Entries in name order, without the extra fields that hold Unix owners and times.
(cd "$output" && find Kolvaran | LC_ALL=C sort | zip -q -9 -X -@ "$zip")
"$here/make_msi.sh" "$folder" "$output/$msi" "$version" "$icon" "$wxs"
[ -z "$sign" ] || "$sign" "$output/$msi"
echo "wrote $output/$zip, $output/$setup and $output/$msi${sign:+, signed}"
