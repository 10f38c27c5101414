#!/bin/sh
# Writes the Windows Installer package of a program folder with wixl, from kolvaran.wxs and a
# list of the folder's files made here. Two runs on the same folder make the same bytes.
# Usage: make_msi.sh FOLDER OUTPUT.msi VERSION ICON.ico WXS
set -eu
folder=$(cd "$1" && pwd) msi=$2 version=$3 icon=$4 wxs=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The names go into XML and through word splitting unquoted, which the program's names allow.
if (cd "$folder" && find . -name "*[[:space:]&<>\"']*" | grep -q .); then
  echo "a file name in $folder has a blank or an XML character" >&2
  exit 1
fi

# A GUID made from TEXT by a hash (name-based, as a version 5 UUID): the same folder and version
# give the same codes, and any change to a file gives a new product, which the fixed
# UpgradeCode lets replace the old one.
guid() {
  printf '%s' "$1" | sha1sum | sed -E \
    's/^(.{8})(.{4}).(.{3})(.)(.{3})(.{12}).*/\1-\2-5\3-\4\5-\6/; y/abcdef/ABCDEF/' |
    awk -F- '{ v = index("0123456789ABCDEF", substr($4, 1, 1)) - 1
               $4 = substr("89AB", v % 4 + 1, 1) substr($4, 2); print }' OFS=-
}
contents=$(cd "$folder" && find . -type f | LC_ALL=C sort | xargs sha256sum)
product=$(guid "Kolvaran $version product
$contents")
package=$(guid "Kolvaran $version package
$contents")

# One component per file, its GUID made by wixl from its folder and name, so that a file keeps
# its component from version to version. Identifiers come from the path and files go in name
# order: nothing depends on the order in which the file system lists a folder.
id() { printf '%s' "$1" | sha1sum | cut -c1-24 | sed "s/^/$2/"; }
# Components of the files in folder $1 (relative, "." for the top), then its folders, each
# holding its own.
folder_contents() (
  dir=$1
  for entry in $(cd "$folder/$dir" && find . -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort); do
    path=${dir#.}/${entry#./}
    path=${path#/}
    echo "<Component Id=\"$(id "$path" c)\" Guid=\"*\" Win64=\"yes\">"
    echo "<File Id=\"$(id "$path" f)\" Name=\"${entry#./}\" KeyPath=\"yes\" Source=\"$folder/$path\"/>"
    echo "</Component>"
  done
  for entry in $(cd "$folder/$dir" && find . -mindepth 1 -maxdepth 1 -type d | LC_ALL=C sort); do
    path=${dir#.}/${entry#./}
    path=${path#/}
    echo "<Directory Id=\"$(id "$path" d)\" Name=\"${entry#./}\">"
    folder_contents "$path"
    echo "</Directory>"
  done
)
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Include>'
  echo '<DirectoryRef Id="INSTALLDIR">'
  folder_contents .
  echo '</DirectoryRef>'
  echo '<ComponentGroup Id="ProgramFiles">'
  (cd "$folder" && find . -type f | LC_ALL=C sort | sed 's|^\./||') | while read -r path; do
    echo "<ComponentRef Id=\"$(id "$path" c)\"/>"
  done
  echo '</ComponentGroup>'
  echo '</Include>'
} >"$work/files.wxi"

# wixl stamps the package with the clock's time and a random package code: the time is
# SOURCE_DATE_EPOCH's, frozen, and the code is set afterwards. Frozen by -f: given a date alone,
# faketime starts the clock there plus the fraction of the second it was started in, and lets it
# run, so a wixl that read the clock after the rest of that second wrote the next one (the more
# often, the slower it starts).
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}
TZ=UTC NO_FAKE_STAT=1 faketime -f "$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" \
  wixl --arch x64 -I "$work" -D Version="$version" -D ProductCode="$product" -D Icon="$icon" \
  -o "$msi" "$wxs"
msibuild "$msi" -s "Kolvaran $version" "The Kolvaran developers" "x64;1033" "{$package}"
