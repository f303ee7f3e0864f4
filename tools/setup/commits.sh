# shellcheck shell=bash
# Sourced by hook-check and init-check: the three commits that a hook must
# let through or block. Needs $tmp; counts failures in $failures.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# commits DIR TOOL BASELINED CLIENT: the three commits.
commits() {
  local dir="$1" tool="$2" baselined="$3" client="$4" out status
  cd "$dir" || return
  git add -A && git commit -q --no-verify -m setup
  echo "// a comment" >>"$baselined"
  status=0; out="$(git commit -am 'only a baselined file' 2>&1)" || status=$?
  if [ "$status" -eq 0 ]; then echo "ok: $tool: a commit touching only a baselined file passes"
  else fail "$tool: baselined-only commit blocked ($status)"; echo "$out"; fi
  local clean
  clean="$(dirname "$client")/Clean.tsx"
  printf 'export function Clean() {\n  return null;\n}\n' >"$clean"
  git add "$clean"
  status=0; out="$(git commit -m 'no finding' 2>&1)" || status=$?
  if [ "$status" -eq 0 ]; then echo "ok: $tool: a commit without a finding passes"
  else fail "$tool: clean commit blocked ($status)"; echo "$out"; fi
  local line
  line="$(grep -n 'return' "$client" | head -1 | cut -d: -f1)"
  sed -i "${line}i\\  fetch('/api/new');" "$client"
  git add "$client"
  status=0; out="$(git commit -m 'a new finding' 2>&1)" || status=$?
  if [ "$status" -ne 0 ] && grep -q "$client:$line:3: high raw-global-io-in-component" <<<"$out"; then
    echo "ok: $tool: a commit with a new finding is blocked, naming $client:$line"
  else
    fail "$tool: new finding: status $status"; echo "$out"
  fi
  ! git log --format=%s -1 | grep -q 'a new finding' || fail "$tool: the blocked commit was made"
  cd "${tmp:?}" || return
}

