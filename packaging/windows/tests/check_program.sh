#!/bin/sh
# Checks the Windows program folder without running it: exactly the expected files, a 64-bit GUI
# program (no console window beside it) with its icon, version and application manifest,
# everything stripped, and every DLL that any of its files loads either shipped in the folder or
# part of Windows. The zip must hold the same folder.
# Usage: check_program.sh FOLDER ZIP VERSION EXPECTED-FILES
set -eu
folder=$1 zip=$2 version=$3 expected=$4
objdump=x86_64-w64-mingw32-objdump
fail() { echo "$*"; exit 1; }

[ -d "$folder" ] || fail "no program folder $folder (build the kolvaran_windows_artefacts target)"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) | diff -u "$expected" - ||
  fail "the program folder differs from $expected"

in_zip=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$in_zip" = "$(sed 's|^|Kolvaran/|' "$expected" | sort)" ] ||
  fail "the zip holds another folder: $in_zip"

exe=$folder/kolvaran.exe
$objdump -f "$exe" | grep -q 'file format pei-x86-64' || fail "kolvaran.exe is not 64-bit"
$objdump -p "$exe" | grep -Eq '^Subsystem[[:space:]]+00000002' || fail "kolvaran.exe is no GUI program"

resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
echo "$resources" | grep -q 'RT_GROUP_ICON' || fail "kolvaran.exe has no icon"
for value in "ProductName\", \"Kolvaran\"" "ProductVersion\", \"$version\"" "FileVersion\", \"$version\""; do
  echo "$resources" | grep -qF "VALUE \"$value" || fail "kolvaran.exe's version resource lacks $value"
done

# The manifest Windows reads when it starts the program (resource 1 of type 24), fact by fact:
# what to look up in it (local names, whatever the namespaces) and what it must say.
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe") || fail "kolvaran.exe has no application manifest"
[ -n "$manifest" ] || fail "kolvaran.exe has no application manifest"
echo "$manifest" | xmllint --noout - || fail "kolvaran.exe's manifest is not well-formed XML"
ask() { echo "$manifest" | xmllint --xpath "$1" - 2>/dev/null || true; }
el() { echo "//*[local-name()='$1']"; }
child() { echo "*[local-name()='$1']"; }
while IFS='|' read -r fact query want; do
  [ -n "$fact" ] || continue
  got=$(ask "$query")
  [ "$got" = "$want" ] || fail "manifest: $fact is '$got', not '$want'"
done <<FACTS
no elevation|string($(el requestedExecutionLevel)/@level)|asInvoker
no UI access|string($(el requestedExecutionLevel)/@uiAccess)|false
Windows 10 and 11|count($(el supportedOS)[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])|1
per-monitor DPI awareness v2|normalize-space($(el dpiAwareness))|PerMonitorV2
DPI awareness before Windows 10 1607|normalize-space($(el dpiAware))|true/pm
Common Controls|string($(el dependentAssembly)/$(child assemblyIdentity)/@name)|Microsoft.Windows.Common-Controls
Common Controls version|string($(el dependentAssembly)/$(child assemblyIdentity)/@version)|6.0.0.0
Common Controls publisher|string($(el dependentAssembly)/$(child assemblyIdentity)/@publicKeyToken)|6595b64144ccf1df
program version|string(/*/$(child assemblyIdentity)/@version)|$version.0
FACTS
# Windows reads each of these only in its own namespace: the right value in another is ignored.
for pair in "dpiAwareness http://schemas.microsoft.com/SMI/2016/WindowsSettings" \
  "dpiAware http://schemas.microsoft.com/SMI/2005/WindowsSettings" \
  "supportedOS urn:schemas-microsoft-com:compatibility.v1" \
  "requestedExecutionLevel urn:schemas-microsoft-com:asm.v3"; do
  [ "$(ask "namespace-uri($(el "${pair% *}"))")" = "${pair#* }" ] ||
    fail "manifest: ${pair% *} is not in ${pair#* }"
done

# Windows' own DLLs: what Qt and the MinGW runtime may import from the system.
system_dlls='advapi32 authz comdlg32 d3d11 d3d12 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt
netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32
wtsapi32
api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0 api-ms-win-core-winrt-string-l1-1-0'
shipped=$(cd "$folder" && find . -name '*.dll' -exec basename {} \; | tr 'A-Z' 'a-z')
find "$folder" -name '*.dll' -o -name '*.exe' | sort | while read -r file; do
  name=${file#"$folder"/}
  $objdump -h "$file" | grep -q '\.debug' && fail "$name has debugging sections"
  x86_64-w64-mingw32-nm "$file" 2>&1 | grep -q 'no symbols' || fail "$name is not stripped"
  for dll in $($objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    echo "$shipped" | grep -qx "$dll" && continue
    echo "$system_dlls" | tr ' ' '\n' | grep -qx "${dll%.dll}" && continue
    fail "$name needs $dll, which is neither shipped nor part of Windows"
  done
done
echo "program folder: $(wc -l <"$expected") files, GUI program $version with icon and manifest, stripped," \
  "DLLs complete"
