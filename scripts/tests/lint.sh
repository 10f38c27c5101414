#!/usr/bin/env bash
# The sources as the project's linters want them: every shell file clean at shellcheck's warning
# level (with .shellcheckrc), every C++ file as clang-format writes it (with .clang-format).
# What git lists is linted, committed or new and not ignored, so the build trees and the clones
# inside build/ stay out.
# Every KOLVARAN_ name the sources use has its row in docs/variables.md, and every row there
# names one they use.
# Usage: lint.sh shell|format|variables SOURCE-FOLDER
set -euo pipefail
check=$1
cd "$2"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$2 is not a git checkout"; exit 1; }

# Files git lists that are still there, one per line.
listed() {
  local file
  git ls-files --cached --others --exclude-standard -- "$@" | while IFS= read -r file; do
    [ -f "$file" ] && printf '%s\n' "$file"
  done
}

# Shell files: named *.sh, or starting with an sh or bash interpreter line.
shell_files() {
  local file first
  listed | while IFS= read -r file; do
    case $file in
      *.sh) printf '%s\n' "$file" ;;
      *)
        IFS= read -r first <"$file" 2>/dev/null || continue
        if [[ $first =~ ^#!.*[/\ ](ba|da)?sh([[:space:]]|$) ]]; then
          printf '%s\n' "$file"
        fi
        ;;
    esac
  done
}

need() {
  command -v "$1" >/dev/null || { echo "$1 is not installed (Debian's $1 package)"; exit 1; }
}

case $check in
  shell)
    need shellcheck
    mapfile -t files < <(shell_files)
    [ ${#files[@]} -gt 0 ] || { echo "no shell files found"; exit 1; }
    shellcheck --external-sources --severity=warning "${files[@]}"
    # A check is switched off where it is wrong, one command at a time, saying why.
    if grep -qE '^[[:space:]]*disable=' .shellcheckrc 2>/dev/null; then
      echo ".shellcheckrc switches checks off for every file; disable them where they are wrong"
      exit 1
    fi
    bare=$(grep -nE '^[[:space:]]*#[[:space:]]*shellcheck[[:space:]]+disable=' "${files[@]}" |
      grep -vE 'disable=[A-Z0-9,]+[[:space:]]+#[[:space:]]*[^[:space:]]' || true)
    if [ -n "$bare" ]; then
      echo "a shellcheck disable says why (# shellcheck disable=SCnnnn # why):"
      echo "$bare"
      exit 1
    fi
    echo "${#files[@]} shell files clean ($(shellcheck --version | sed -n 's/^version: //p'))"
    ;;
  format)
    need clang-format
    mapfile -t files < <(listed '*.cpp' '*.h')
    [ ${#files[@]} -gt 0 ] || { echo "no C++ files found"; exit 1; }
    clang-format --dry-run --Werror "${files[@]}"
    echo "${#files[@]} C++ files formatted ($(clang-format --version))"
    ;;
  variables)
    table=docs/variables.md
    # The docs name these too, and the changelog names some no longer used: the sources decide.
    mapfile -t files < <(listed | grep -v '\.md$')
    used=$(grep -ohIE 'KOLVARAN_[A-Z0-9_]+' "${files[@]}" | sort -u)
    rows=$(grep -oE '^\| `KOLVARAN_[A-Z0-9_]+`' "$table" | tr -d '|` ' | sort -u)
    missing=$(comm -23 <(echo "$used") <(echo "$rows"))
    stale=$(comm -13 <(echo "$used") <(echo "$rows"))
    [ -z "$missing" ] || echo "used but without a row in $table:" $missing
    [ -z "$stale" ] || echo "a row in $table for a name the sources no longer use:" $stale
    [ -z "$missing$stale" ] || exit 1
    echo "$(echo "$used" | wc -l) KOLVARAN_ names, each with its row in $table"
    ;;
  *)
    echo "usage: lint.sh shell|format|variables SOURCE-FOLDER" >&2
    exit 2
    ;;
esac
