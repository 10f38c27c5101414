#!/bin/sh
# Says what differs between A and B, two builds of one artefact (or two folders), so that a log
# alone names the file and the place: diffoscope's report, cut at 100 kB (the whole of it is
# kept in REPORTS); for an NSIS installer or an MSI, whose insides diffoscope cannot open, also
# its report on what 7-Zip or msitools take out of them (an MSI's files, tables and summary
# information); where diffoscope gives no report, the first differing offsets.
# Usage: explain_difference.sh A B REPORTS
set -eu
mkdir -p "$3"
a=$(realpath "$1") b=$(realpath "$2") reports=$(cd "$3" && pwd)

# Usage: report NAME A B
report() {
  text=$reports/$1.txt
  echo "--- what differs in $1 (diffoscope; the whole report: $text)"
  code=0
  timeout 300 diffoscope --no-progress --text "$text" --exclude-directory-metadata=yes \
    "$2" "$3" >"$text.log" 2>&1 || code=$?
  if [ "$code" -eq 1 ] && [ -s "$text" ]; then
    head -c 100000 "$text"
    [ "$(wc -c <"$text")" -le 100000 ] || echo "[... cut; the rest in $text]"
  elif [ "$code" -eq 0 ]; then
    echo "diffoscope finds no difference"
  else
    echo "diffoscope ended with status $code: $(tail -n 5 "$text.log")"
    if [ -f "$2" ]; then
      echo "the first differing bytes (offset from 1, octal values):"
      cmp -l "$2" "$3" | head -n 20
    else
      diff -r -q "$2" "$3" || true
    fi
  fi
}

# Usage: unpack FILE FOLDER
unpack() {
  mkdir -p "$2"
  case $1 in
    *.exe) 7z x -y -o"$2" "$1" >"$2.log" 2>&1 ;;
    *.msi)
      mkdir -p "$2/files" "$2/tables"
      # msidump writes a table's binary cells below the current folder, whatever -d says.
      msiextract -C "$2/files" "$1" >"$2.log" 2>&1 &&
        (cd "$2/tables" && msidump -d . "$1") >>"$2.log" 2>&1 &&
        TZ=UTC msiinfo suminfo "$1" >"$2/summary.txt" 2>>"$2.log"
      ;;
  esac || echo "could not unpack $1: $(tail -n 3 "$2.log")"
}

name=$(basename "$a")
report "$name" "$a" "$b"
case $name in
  *.exe | *.msi)
    unpack "$a" "$reports/unpacked/a/$name"
    unpack "$b" "$reports/unpacked/b/$name"
    report "$name-contents" "$reports/unpacked/a/$name" "$reports/unpacked/b/$name"
    ;;
esac
