#!/usr/bin/env bash
# Signing with a throwaway code-signing certificate and a time-stamp server of the test's own:
# the artefacts built unsigned and signed from one build; every signature verifies against the
# certificate, time-stamped by that server; the password appears on no
# command line while signing; kolvaran.exe without its signature is the unsigned build's, byte
# for byte; the signed installer, run under Wine, writes a signed uninstaller, and everything
# it installs, with the signatures removed, is what the unsigned installer installs (the
# installers' own bytes differ past that only in their compressed data, which holds those
# files); the same for the MSI's files.
# Usage: signing_test.sh SCRATCH BUILD-FOLDER VERSION STRIP INSTALLER.nsi ICON.ico PACKAGE.wxs
set -euo pipefail
# shellcheck source=installer_lib.sh
source "$(dirname "$0")/installer_lib.sh"
make_scratch "$1"
build=$2 version=$3
# What make_artefacts.sh takes after its output folder.
shift 2
# Both builds stamp their files with the same time.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}

# A self-signed certificate for code signing, and its key in a PKCS#12 file whose password has
# a blank, read from a file that ends with a newline as an editor writes it.
password="test $(openssl rand -hex 12)"
printf '%s\n' "$password" >"$scratch/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kolvaran test signer" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
  -keyout "$scratch/key.pem" -out "$scratch/certificate.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$scratch/key.pem" -in "$scratch/certificate.pem" \
  -passout "file:$scratch/password" -out "$scratch/certificate.p12"
rm "$scratch/key.pem"

# An RFC 3161 server on a port the system picks, with a time-stamping certificate of its own.
tsa=$scratch/tsa
mkdir "$tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kolvaran test time stamps" \
  -addext "extendedKeyUsage=critical,timeStamping" -addext "keyUsage=critical,digitalSignature" \
  -keyout "$tsa/key.pem" -out "$tsa/certificate.pem" 2>/dev/null
echo 01 >"$tsa/serial"
cat >"$tsa/openssl-ts.cnf" <<EOF
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $tsa/serial
signer_cert = $tsa/certificate.pem
signer_key = $tsa/key.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
EOF
python3 "$here/time_stamp_server.py" "$tsa" "$tsa/port" 2>"$tsa/log" &
started_pids+=($!)
for _ in $(seq 100); do
  [ -s "$tsa/port" ] && break
  sleep 0.1
done
[ -s "$tsa/port" ] || fail "the time-stamp server did not start: $(cat "$tsa/log")"

started=$SECONDS
env -u KOLVARAN_SIGN_PKCS12 "$here/../make_artefacts.sh" "$build" "$scratch/unsigned" "$@" \
  >"$scratch/unsigned.log" 2>&1 || { cat "$scratch/unsigned.log"; fail "the unsigned build failed"; }
echo "built unsigned in $((SECONDS - started)) s"

# A wrong password stops the build at the first file to sign, with nothing written unsigned.
printf 'wrong\n' >"$scratch/wrong-password"
if KOLVARAN_SIGN_PKCS12=$scratch/certificate.p12 KOLVARAN_SIGN_PASSWORD_FILE=$scratch/wrong-password \
  "$here/../make_artefacts.sh" "$build" "$scratch/wrong" "$@" >"$scratch/wrong.log" 2>&1; then
  fail "a build with a wrong password succeeded"
fi
grep -q "could not sign .*kolvaran.exe" "$scratch/wrong.log" || fail "a wrong password: $(cat "$scratch/wrong.log")"
left=$(cd "$scratch/wrong" && find . -maxdepth 1 -name 'Kolvaran-*')
[ -z "$left" ] || fail "a build with a wrong password wrote $left"
echo "a wrong password: the build stops at kolvaran.exe and writes no zip, installer or MSI"

# Every command line on the machine, sampled while the signed build runs; the pattern is read
# from a file, or grep's own command line would hold it.
printf '%s\n' "$password" >"$scratch/pattern"
: >"$scratch/seen"
(
  while [ ! -e "$scratch/signed.done" ]; do
    grep -laFf "$scratch/pattern" /proc/[0-9]*/cmdline >>"$scratch/seen" 2>/dev/null || true
    sleep 0.01
  done
) &
sampler=$!
started_pids+=("$sampler")
started=$SECONDS
status=0
KOLVARAN_SIGN_PKCS12=$scratch/certificate.p12 KOLVARAN_SIGN_PASSWORD_FILE=$scratch/password \
  KOLVARAN_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$tsa/port")" "$here/../make_artefacts.sh" "$build" "$scratch/signed" "$@" >"$scratch/signed.log" 2>&1 || status=$?
touch "$scratch/signed.done"
wait "$sampler"
[ "$status" -eq 0 ] || { cat "$scratch/signed.log"; fail "the signed build failed"; }
echo "built signed in $((SECONDS - started)) s"
[ ! -s "$scratch/seen" ] || fail "the password was on a command line: $(cat "$scratch/seen")"
echo "the password was on no command line"

verify() {
  osslsigncode verify -CAfile "$scratch/certificate.pem" -TSA-CAfile "$tsa/certificate.pem" \
    -in "$1" >"$scratch/verify.log" 2>&1
}
unsign() {
  rm -f "$2"
  osslsigncode remove-signature -in "$1" -out "$2" >/dev/null
}
setup=Kolvaran-$version-setup.exe msi=Kolvaran-$version-x64.msi
for file in Kolvaran/kolvaran.exe "$setup" "$msi"; do
  verify "$scratch/signed/$file" || fail "$file does not verify: $(cat "$scratch/verify.log")"
  grep -q "Subject: /CN=Kolvaran test signer" "$scratch/verify.log" || fail "$file is not signed by the test certificate"
  grep -q "^Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
    fail "$file has no verified time stamp: $(cat "$scratch/verify.log")"
  ! verify "$scratch/unsigned/$file" || fail "the unsigned $file verifies"
done
# kolvaran.exe, the uninstaller, the installer and the MSI.
[ "$(wc -l <"$tsa/queries")" = 4 ] || fail "$(wc -l <"$tsa/queries") time stamps asked for, not 4"
echo "kolvaran.exe, the installer and the MSI verify, time-stamped; their unsigned builds do not"

unsign "$scratch/signed/Kolvaran/kolvaran.exe" "$scratch/kolvaran.exe"
cmp "$scratch/kolvaran.exe" "$scratch/unsigned/Kolvaran/kolvaran.exe" ||
  fail "kolvaran.exe without its signature is not the unsigned kolvaran.exe"
unzip -p "$scratch/signed/Kolvaran-$version-windows-x64.zip" Kolvaran/kolvaran.exe |
  cmp - "$scratch/signed/Kolvaran/kolvaran.exe" || fail "the signed zip holds another kolvaran.exe"
diff -r -x kolvaran.exe "$scratch/unsigned/Kolvaran" "$scratch/signed/Kolvaran" ||
  fail "signing changed other files of the program folder"
echo "kolvaran.exe without its signature is the unsigned one, byte for byte; the signed zip holds the signed one"

# A PE file as Authenticode signs it: signing pads it to a multiple of 8 bytes, and its checksum,
# which NSIS leaves 0 in the uninstaller it writes, is set anew. Writes FILE cut to LENGTH, with
# the checksum field zeroed, to COPY, after checking that the cut bytes are padding.
pe_without_checksum() {
  local file=$1 length=$2 header copy=$3
  [ "$(tail -c +$((length + 1)) "$file" | tr -d '\0' | wc -c)" = 0 ] &&
    [ $(($(stat -c %s "$file") - length)) -lt 8 ] || return 1
  header=$(od -An -tu4 -j60 -N4 "$file" | tr -d ' ')
  head -c "$length" "$file" >"$copy"
  printf '\0\0\0\0' | dd of="$copy" bs=1 seek=$((header + 88)) conv=notrunc status=none
}
same_pe() {
  local length
  length=$(stat -c %s "$2")
  pe_without_checksum "$1" "$length" "$scratch/pe.1" && pe_without_checksum "$2" "$length" "$scratch/pe.2" &&
    cmp -s "$scratch/pe.1" "$scratch/pe.2"
}

# The installed files of both installers, the signed ones without their signatures.
compare_unsigned() {
  local unsigned=$1 signed=$2 what=$3 file
  (cd "$unsigned" && find . -type f | LC_ALL=C sort) >"$scratch/unsigned.files"
  (cd "$signed" && find . -type f | LC_ALL=C sort) | diff -u "$scratch/unsigned.files" - ||
    fail "$what: the signed and the unsigned one hold other files"
  : >"$scratch/signed.files"
  while read -r file; do
    if verify "$signed/$file"; then
      unsign "$signed/$file" "$scratch/unsigned-copy"
      same_pe "$scratch/unsigned-copy" "$unsigned/$file" || fail "$what: $file differs beyond its signature"
      echo "${file#./}" >>"$scratch/signed.files"
    else
      cmp -s "$signed/$file" "$unsigned/$file" || fail "$what: $file differs and has no signature"
    fi
  done <"$scratch/unsigned.files"
}
start_private_windows
run_wine 120 "$scratch/unsigned/$setup" /S
[ "$run_status" -eq 0 ] || fail "the unsigned installer failed (status $run_status)"
cp -a "$folder" "$scratch/installed-unsigned"
run_wine 120 "$scratch/signed/$setup" /S
[ "$run_status" -eq 0 ] || fail "the signed installer failed (status $run_status)"
verify "$folder/uninstall.exe" || fail "the signed installer wrote an unsigned uninstaller: $(cat "$scratch/verify.log")"
grep -q "^Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
  fail "the uninstaller has no verified time stamp"
compare_unsigned "$scratch/installed-unsigned" "$folder" "the installers"
[ "$(tr '\n' ' ' <"$scratch/signed.files")" = "kolvaran.exe uninstall.exe " ] ||
  fail "the signed installer installs signed $(cat "$scratch/signed.files"), not kolvaran.exe and uninstall.exe"
echo "the signed installer writes a signed uninstaller; kolvaran.exe and uninstall.exe differ only by their signatures (and the uninstaller's checksum and padding), the other files not at all"

for kind in unsigned signed; do
  msiextract -C "$scratch/msi-$kind" "$scratch/$kind/$msi" >/dev/null
done
compare_unsigned "$scratch/msi-unsigned" "$scratch/msi-signed" "the MSIs"
[ "$(tr '\n' ' ' <"$scratch/signed.files")" = "Kolvaran/kolvaran.exe " ] ||
  fail "the signed MSI holds signed $(cat "$scratch/signed.files"), not kolvaran.exe alone"
echo "the signed MSI's files differ from the unsigned one's only by kolvaran.exe's signature"
finish_and_clean_up
