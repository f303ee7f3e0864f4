#!/bin/sh
# cmake --install into a temporary prefix puts the programs, the man pages
# and rules.md in place, man renders the pages, and the installed language
# server links its diagnostics to the installed rules.md. Exits 77
# (skipped) without man.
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
check tessaron-gate.1 NAME --update-baseline --partial html gitlab junit --commit tessaron-ignore-next-line PLACEHOLDER "EXIT STATUS"

# The rules' documentation is installed beside the programs, and the
# installed language server links its diagnostics to that copy.
doc="$prefix/share/doc/tessaron/rules.md"
[ -f "$doc" ] || { echo "not installed: $doc"; exit 1; }
if [ -x "$prefix/bin/tessaron-lsp" ]; then
  mkdir -p "$prefix/ws/web/components"
  frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
  uri="file://$prefix/ws/web/components/Page.tsx"
  {
    frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":"file://'"$prefix"'/ws","capabilities":{}}}'
    frame '{"jsonrpc":"2.0","method":"initialized","params":{}}'
    frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"'"$uri"'","languageId":"typescriptreact","version":1,"text":"export const A = () => fetch(\"/x\");\n"}}}'
    frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    frame '{"jsonrpc":"2.0","method":"exit"}'
  } | timeout 20 "$prefix/bin/tessaron-lsp" --stdio >"$prefix/lsp.out" 2>/dev/null || true
  want="\"href\":\"file://$doc#raw-global-io-in-component\""
  grep -q -F "$want" "$prefix/lsp.out" || { echo "no $want in:"; cat "$prefix/lsp.out"; exit 1; }
  echo "tessaron-lsp links to $doc: ok"
fi
