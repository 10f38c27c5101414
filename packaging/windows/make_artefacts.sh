#!/bin/sh
# Installs the Windows build into a program folder, strips it, and writes the folder's zip and
# the NSIS installer beside it. A PE file keeps its exports and imports in tables of their own,
# so stripping every symbol is safe.
# Usage: make_artefacts.sh BUILD-FOLDER OUTPUT VERSION STRIP INSTALLER.nsi ICON.ico
set -eu
build=$1 output=$2 version=$3 strip=$4 script=$5 icon=$6

folder=$output/Kolvaran
rm -rf "$folder" "$output/Kolvaran-$version-windows-x64.zip" "$output/Kolvaran-$version-setup.exe"
mkdir -p "$output"
cmake --install "$build" --prefix "$folder" >/dev/null
find "$folder" -name '*.dll' -o -name '*.exe' | xargs "$strip" --strip-all

# The program's files and folders, for the installer to check and the uninstaller to delete;
# folders deepest first, so that every folder is empty when its turn comes.
remove=$output/uninstall-list.nsh
(
  cd "$folder"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  !insertmacro ProgramFile "&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  !insertmacro ProgramFolder "&"|'
) >"$remove"

size_kb=$(du -sk "$folder" | cut -f1)
makensis -V2 -DVERSION="$version" -DFOLDER="$folder" -DICON="$icon" -DREMOVE="$remove" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$output/Kolvaran-$version-setup.exe" "$script"
(cd "$output" && zip -qr9X "Kolvaran-$version-windows-x64.zip" Kolvaran)
echo "wrote $output/Kolvaran-$version-windows-x64.zip and $output/Kolvaran-$version-setup.exe"
