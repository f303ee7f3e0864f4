#!/bin/sh
# Runs every ```sh block of the README's user guide (the part before the
# line "<!-- end of the user guide -->"), each in a fresh copy of
# tests/readme/project whose node_modules/.bin holds the built programs,
# as `npm install -D tessaron` leaves them. A block must exit 0, unless the
# line before it is "<!-- readme-test: exit N -->" (it must exit N) or
# "<!-- readme-test: skip: REASON -->" (not run: it needs the network or a
# registry; the reason says where it is tested instead). Exits 77 (skipped)
# without node and npm, which the blocks use.
#   readme_check.sh SOURCE_DIR BUILD_DIR
set -eu
src="$1"
build="$2"
command -v node >/dev/null && command -v npm >/dev/null && command -v npx >/dev/null ||
  { echo "node and npm are not installed: skipped"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each block to blocks/N.sh, its expectation to blocks/N.want ("exit N" or
# "skip: REASON"), the README line it starts on to blocks/N.line.
mkdir "$work/blocks"
awk -v out="$work/blocks" '
  /^<!-- end of the user guide -->$/ { exit }
  inside && /^```$/ { inside = 0; close(file); next }
  inside { print > file; next }
  /^```sh$/ {
    n++; inside = 1; file = out "/" n ".sh"
    printf "" > file
    want = "exit 0"
    if (prev ~ /^<!-- readme-test: exit [0-9]+ -->$/) { want = prev; sub(/^<!-- readme-test: /, "", want); sub(/ -->$/, "", want) }
    if (prev ~ /^<!-- readme-test: skip: .+ -->$/) { want = prev; sub(/^<!-- readme-test: /, "", want); sub(/ -->$/, "", want) }
    print want > (out "/" n ".want"); close(out "/" n ".want")
    print NR > (out "/" n ".line"); close(out "/" n ".line")
    next
  }
  { prev = $0 }
' "$src/README.md"

ran=0
skipped=0
failed=0
n=1
while [ -f "$work/blocks/$n.sh" ]; do
  want="$(cat "$work/blocks/$n.want")"
  line="$(cat "$work/blocks/$n.line")"
  case "$want" in
    skip:*)
      echo "README.md:$line: not run (${want#skip: })"
      skipped=$((skipped + 1))
      n=$((n + 1))
      continue
      ;;
  esac
  scratch="$work/run-$n"
  cp -R "$src/tests/readme/project" "$scratch"
  mkdir -p "$scratch/node_modules/.bin" "$work/home-$n"
  for program in tessaron tessaron-gate tessaron-lsp; do
    ln -s "$build/$program" "$scratch/node_modules/.bin/$program"
  done
  status=0
  (cd "$scratch" && HOME="$work/home-$n" npm_config_cache="$work/home-$n/npm" npm_config_update_notifier=false \
    npm_config_fund=false npm_config_audit=false timeout 120 sh -e "$work/blocks/$n.sh") \
    >"$work/out-$n.txt" 2>&1 || status=$?
  if [ "exit $status" = "$want" ]; then
    ran=$((ran + 1))
  else
    echo "README.md:$line: the block exited $status, expected $want:"
    sed 's/^/  | /' "$work/blocks/$n.sh"
    sed 's/^/  > /' "$work/out-$n.txt"
    failed=$((failed + 1))
  fi
  n=$((n + 1))
done
echo "README user guide: $ran blocks ran as expected, $failed did not, $skipped not run"
[ "$ran" -gt 0 ] || { echo "no block ran: is the README's layout what this test reads?"; exit 1; }
[ "$failed" -eq 0 ]
