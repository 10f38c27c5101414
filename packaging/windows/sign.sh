#!/bin/sh
# Signs Windows files in place with Authenticode (osslsigncode, SHA-256), with the certificate
# and key of KOLVARAN_SIGN_PKCS12, whose password is the content of KOLVARAN_SIGN_PASSWORD_FILE
# (read by osslsigncode itself, so that it never appears on a command line), and a time stamp
# from the RFC 3161 server KOLVARAN_SIGN_TIMESTAMP_URL when set. makensis runs it on the
# installer and the uninstaller too.
# Usage: sign.sh FILE...
set -eu
: "${KOLVARAN_SIGN_PKCS12:?no certificate to sign with}"
: "${KOLVARAN_SIGN_PASSWORD_FILE:?no file with the certificate password}"
for file in "$@"; do
  osslsigncode sign -pkcs12 "$KOLVARAN_SIGN_PKCS12" -readpass "$KOLVARAN_SIGN_PASSWORD_FILE" \
    -h sha256 -n Kolvaran ${KOLVARAN_SIGN_TIMESTAMP_URL:+-ts "$KOLVARAN_SIGN_TIMESTAMP_URL"} \
    -in "$file" -out "$file.signed" >"$file.sign.log" 2>&1 || {
    cat "$file.sign.log" >&2
    rm -f "$file.signed" "$file.sign.log"
    echo "could not sign $file" >&2
    exit 1
  }
  rm -f "$file.sign.log"
  mv "$file.signed" "$file"
done
