#!/bin/sh
# cmake --install into a temporary prefix puts both programs and both man
# pages in place, and man renders the pages. Exits 77 (skipped) without man.
#   install_check.sh BUILD_DIR
set -eu
build="$1"
command -v man >/dev/null || { echo "man is not installed: skipped"; exit 77; }
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tessaron bin/tessaron-gate; do
  [ -x "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$prefix/bin/tessaron-gate" --version
check() {  # page, words that its rendering must show
  page="$prefix/share/man/man1/$1"
  shift
  [ -f "$page" ] || { echo "not installed: $page"; exit 1; }
  text="$(MANWIDTH=80 man -l "$page" 2>&1)"
  for word in "$@"; do
    printf '%s\n' "$text" | grep -q -- "$word" || { echo "$page: no \"$word\" in:"; printf '%s\n' "$text"; exit 1; }
  done
  echo "man -l $page: ok"
}
check tessaron.1 NAME SYNOPSIS presentation_globs global_calls REPORT "EXIT STATUS"
check tessaron-gate.1 NAME --update-baseline --partial html tessaron-ignore-next-line "EXIT STATUS"
