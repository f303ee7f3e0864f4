#!/bin/sh
# The gate's gitlab and junit outputs against their consumers' schemas
# (tests/gate/schemas/): GitLab Code Quality JSON with Node.js and the
# small checker beside the schema, JUnit XML with xmllint. Each runs on
# reports with new, baselined and suppressed findings, the same line twice,
# hostile texts, a checker error and an empty run; and each checker must
# refuse a broken document, so a check that never runs cannot pass.
# Exits 77 (skipped) without node or xmllint.
#   report_schemas_check.sh TESSARON_GATE_BINARY SOURCE_DIR
set -eu
gate="$1"
src="$2"
schemas="$src/tests/gate/schemas"
fixtures="$src/tests/gate/fixtures"
command -v node >/dev/null || { echo "node is not installed: skipped"; exit 77; }
command -v xmllint >/dev/null || { echo "xmllint is not installed: skipped"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The reports: the fixture tree's, read from its folder (one finding is
# suppressed there), with a baseline covering one; one with hostile texts
# and the same line twice; one with a checker error; one that scanned none.
cd "$fixtures"
"$gate" --update-baseline "$work/baseline.json" four-rules.report.json >/dev/null 2>&1
node -e '
const b = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
b.entries = b.entries.slice(0, 1);
require("fs").writeFileSync(process.argv[1], JSON.stringify(b, null, 2) + "\n");
' "$work/baseline.json" 2>/dev/null || true
cat >"$work/hostile.json" <<'JSON'
{"violations":[
{"file":"web/<a href=\"x\">&amp;'</a>.tsx","line":1,"col":1,"rule":"r]]>x","severity":"high","message":"m \u001b[31m \u0000 \u0085 \ufffe <!-- -->","snippet":"x = \"</failure>\" & y;"},
{"file":"web/dup.tsx","line":1,"col":1,"rule":"raw-global-io-in-component","severity":"high","message":"m","snippet":"fetch(a)"},
{"file":"web/dup.tsx","line":9,"col":1,"rule":"raw-global-io-in-component","severity":"medium","message":"m","snippet":"fetch(a)"},
{"file":"web/low.tsx","line":4294967295,"col":4294967295,"rule":"other","severity":"low","message":"m","snippet":""}
],"scanned":3,"errors":[]}
JSON
printf '%s\n' '{"violations":[],"scanned":1,"errors":["read web/x.tsx: Permission denied (os error 13) <&>"]}' >"$work/error.json"
printf '%s\n' '{"violations":[],"scanned":0,"errors":[]}' >"$work/empty.json"

n=0
for run in "four-rules.report.json --baseline $work/baseline.json" "$work/hostile.json" "$work/error.json" \
  "$work/empty.json"; do
  n=$((n + 1))
  # shellcheck disable=SC2086 # the run's words are meant to split
  "$gate" --format gitlab --output "$work/$n.gitlab.json" $run 2>/dev/null || true
  # shellcheck disable=SC2086
  "$gate" --format junit --output "$work/$n.junit.xml" $run 2>/dev/null || true
  [ -s "$work/$n.gitlab.json" ] && [ -s "$work/$n.junit.xml" ] || { echo "run $n: no output ($run)"; exit 1; }
  node "$schemas/check_json_schema.js" "$schemas/gitlab-codequality.schema.json" "$work/$n.gitlab.json"
  xmllint --noout --schema "$schemas/junit.xsd" "$work/$n.junit.xml" 2>"$work/xmllint.txt" ||
    { cat "$work/xmllint.txt"; cat "$work/$n.junit.xml"; exit 1; }
done
echo "gitlab and junit: $n runs valid"

# The checkers refuse what their consumers would: an issue without a
# fingerprint, two with one fingerprint, a case without a name.
printf '%s\n' '[{"description":"d","check_name":"c","severity":"major","location":{"path":"a","lines":{"begin":1}}}]' \
  >"$work/bad1.json"
printf '%s\n' '[{"description":"d","check_name":"c","fingerprint":"f","severity":"major","location":{"path":"a","lines":{"begin":1}}},{"description":"d","check_name":"c","fingerprint":"f","severity":"major","location":{"path":"a","lines":{"begin":2}}}]' \
  >"$work/bad2.json"
for bad in bad1 bad2; do
  if node "$schemas/check_json_schema.js" "$schemas/gitlab-codequality.schema.json" "$work/$bad.json" 2>/dev/null; then
    echo "the Code Quality check accepted $bad.json"
    exit 1
  fi
done
printf '%s\n' '<testsuites><testsuite name="s" tests="1"><testcase classname="c"/></testsuite></testsuites>' >"$work/bad.xml"
if xmllint --noout --schema "$schemas/junit.xsd" "$work/bad.xml" 2>/dev/null; then
  echo "the JUnit check accepted a case without a name"
  exit 1
fi
echo "broken documents refused"
