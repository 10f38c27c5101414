#!/bin/sh
# Checks the Windows program's hardening: every shipped program and DLL is marked for 64-bit
# address randomisation (ASLR) and no-execute data (DEP); none needs libssp's DLL; every compile
# line of the project's own code has the stack protector and _FORTIFY_SOURCE; the program really
# calls the stack protector's guard, linked from a static library; and Qt's own DLLs were built
# with the stack protector too (their unstripped originals still name its functions).
# Usage: check_hardening.sh FOLDER COMPILE-COMMANDS.json LINK-MAP [QT-DLL...]
set -eu
folder=$1 commands=$2 map=$3
shift 3
objdump=x86_64-w64-mingw32-objdump
# shellcheck source=../../../scripts/tests/fail.sh
. "$(dirname "$0")/../../../scripts/tests/fail.sh"

# DllCharacteristics bits: HIGH_ENTROPY_VA 0x20, DYNAMIC_BASE 0x40, NX_COMPAT 0x100.
files=$(cd "$folder" && find . -name '*.dll' -o -name '*.exe' | sed 's|^\./||' | LC_ALL=C sort)
for name in $files; do
  headers=$($objdump -p "$folder/$name")
  flags=$(echo "$headers" | sed -n 's/^DllCharacteristics[[:space:]]*//p')
  for bit in "0x20 high-entropy ASLR" "0x40 ASLR" "0x100 DEP"; do
    [ $((0x$flags & ${bit%% *})) -ne 0 ] || fail "$name (DllCharacteristics $flags) lacks ${bit#* }"
  done
  ! echo "$headers" | grep -qi 'DLL Name: libssp' || fail "$name imports libssp's DLL"
done
echo "ASLR (high entropy), DEP, no libssp DLL: $(echo "$files" | wc -l) files"

lines=$(grep '"command":' "$commands" | grep -E '\.(cpp|c)(\.obj)?"' || true)
total=$(echo "$lines" | grep -c . || true)
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 '-O[123s]'; do
  missing=$(echo "$lines" | grep -cvE -- " $flag( |$)" || true)
  [ "$total" -gt 0 ] && [ "$missing" -eq 0 ] ||
    fail "$missing of $total compile lines lack $flag"
done
echo "compile lines checked for -fstack-protector-strong, -D_FORTIFY_SOURCE=2 and -O: $total"

# The link map names, for each symbol taken from a library, the archive member that defined it
# and the object that asked for it; an import library (.dll.a) would mean a DLL at run time.
for symbol in __stack_chk_fail __stack_chk_guard; do
  member=$(awk -v s="($symbol)" '$NF == s && prev ~ /\.a\(/ { print prev; exit }
    { prev = $0 }' "$map")
  case $member in
  "") fail "kolvaran.exe does not use $symbol: no stack protector in it" ;;
  *.dll.a\(*) fail "kolvaran.exe imports $symbol from a DLL: $member" ;;
  *) echo "$symbol linked from $(basename "$member")" ;;
  esac
done

for dll in "$@"; do
  x86_64-w64-mingw32-nm "$dll" | grep -q ' T __stack_chk_fail$' ||
    fail "$(basename "$dll") was built without the stack protector"
done
[ $# -eq 0 ] || echo "Qt files checked for the stack protector: $#"
exit $status
