// The built tessaron-gate: exact bytes and statuses of every format, the
// baseline round trip, and what bad inputs are told. The fixtures live in
// tests/gate/fixtures: a small tree whose UserList.tsx fires all four rules
// (Health.tsx holds one suppressed finding), and four-rules.report.json,
// the report of that tree written by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

// Each test runs the built gate through `run_gate`, giving it arguments, a directory to run in and
// sometimes a report on standard input, then compares exit status, standard output and standard
// error with literal text. The fixture directory plays two parts: golden files are read from it,
// and the gate runs in it so that the relative paths in a report lead to sources whose
// suppressions can be read. Tests that write files do so in a `FixtureTree` of their own. Across
// the cases, status 0 is a pass, 1 means new violations, and 2 means the run gave no usable
// verdict, as with checker errors, bad input or nothing scanned.
const std::string kFixtures = std::string(TESSARON_SOURCE_DIR) + "/tests/gate/fixtures";

// Each finding takes two lines: place, severity, rule and message, then the snippet indented by
// four spaces. The empty line at the end parts the findings from the summary that follows on the
// same stream. The suppressed finding in Health.tsx has no entry here.
const std::string kFourRulesText =
    "web/src/components/UserList.tsx:2:1: high banned-import-in-component: presentation file "
    "imports data/transport module `axios` \u2014 route through a service layer\n"
    "    import axios from 'axios';\n"
    "web/src/components/UserList.tsx:6:16: high raw-db-call-in-component: direct `.query(...)` "
    "data call in presentation file \u2014 move to a repository/service\n"
    "    const rows = db.query('select * from users');\n"
    "web/src/components/UserList.tsx:7:16: medium inline-query-in-component: inline `sql`...`` "
    "query in presentation file \u2014 keep SQL in the data layer\n"
    "    const byId = sql`select name from users where id = ${1}`;\n"
    "web/src/components/UserList.tsx:8:3: high raw-global-io-in-component: direct `fetch(...)` "
    "in presentation file \u2014 wrap transport in a service/API client\n"
    "    fetch('/api/users');\n"
    "\n";

// The suppressed finding still counts in the totals: 4 new and 1 suppressed make 5, and
// `raw-global-io-in-component` shows 2 because one `fetch` is in UserList.tsx and the other in
// Health.tsx. Only the 4 new ones fail the gate.
const std::string kFourRulesSummary =
    "2 files scanned, 5 violations: 4 new, 1 suppressed\n"
    "  banned-import-in-component: 1 (1 new)\n"
    "  inline-query-in-component: 1 (1 new)\n"
    "  raw-db-call-in-component: 1 (1 new)\n"
    "  raw-global-io-in-component: 2 (1 new, 1 suppressed)\n"
    "gate failed: 4 new violations\n";

// High severity becomes `::error` and medium becomes `::warning`. A workflow command ends with its
// line, so the break between message and snippet has to be written as `%0A`. Unlike the text
// format, no empty line comes before the summary.
const std::string kFourRulesGithub =
    "::error file=web/src/components/UserList.tsx,line=2,col=1,title=banned-import-in-component::"
    "presentation file imports data/transport module `axios` \u2014 route through a service "
    "layer%0Aimport axios from 'axios';\n"
    "::error file=web/src/components/UserList.tsx,line=6,col=16,title=raw-db-call-in-component::"
    "direct `.query(...)` data call in presentation file \u2014 move to a "
    "repository/service%0Aconst rows = db.query('select * from users');\n"
    "::warning file=web/src/components/UserList.tsx,line=7,col=16,title=inline-query-in-component::"
    "inline `sql`...`` query in presentation file \u2014 keep SQL in the data layer%0Aconst byId "
    "= sql`select name from users where id = ${1}`;\n"
    "::error file=web/src/components/UserList.tsx,line=8,col=3,title=raw-global-io-in-component::"
    "direct `fetch(...)` in presentation file \u2014 wrap transport in a service/API "
    "client%0Afetch('/api/users');\n";

// The gate's answer to the report of the fixture tree, which fires all four
// rules, in every format.
void expect_four_rules_in_every_format(const std::string& report) {
  // The suppressed fetch in Health.tsx is left out of the filtered report.
  std::string filtered = report;
  // The cut runs from the start of the Health.tsx object to the start of the first UserList.tsx
  // object, so the comma between them goes too and the JSON stays valid. This needs the Health.tsx
  // finding to stand directly before the UserList.tsx ones. If it were absent, `erase` would get
  // `npos` and throw.
  size_t cut = filtered.find("{\"file\":\"web/src/components/UserList.tsx\"");
  filtered.erase(filtered.find("{\"file\":\"web/src/components/Health.tsx\""),
                 cut - filtered.find("{\"file\":\"web/src/components/Health.tsx\""));
  struct Case {
    std::string format;
    std::string out;
    std::string err;
  };
  // Text and github put the summary on standard output after the findings. For json, sarif and
  // html, standard output holds the document alone and the summary moves to standard error, so a
  // redirected document stays parseable.
  const Case cases[] = {
      {"text", kFourRulesText + kFourRulesSummary, ""},
      {"json", filtered, kFourRulesSummary},
      {"sarif", read_file(kFixtures + "/four-rules.sarif"), kFourRulesSummary},
      {"github", kFourRulesGithub + kFourRulesSummary, ""},
      {"html", read_file(kFixtures + "/four-rules.html"), kFourRulesSummary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    RunOutput r = run_gate({"--format", c.format}, kFixtures, report);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Needs no checker, so a failure here that `CheckerPipedIntoGate` shares points at the gate or the
// golden files.
TEST(GateE2E, HandWrittenReportInEveryFormat) {
  expect_four_rules_in_every_format(read_file(kFixtures + "/four-rules.report.json"));
}

// The built checker piped into the built gate: the checker's report of the
// fixture tree is the hand-written one, byte for byte.
TEST(GateE2E, CheckerPipedIntoGate) {
  // The root is the relative `web`, because the paths in the report begin with the root as given
  // and the golden files spell them `web/src/...`.
  RunOutput checker = run_tessaron({"web"}, kFixtures);
  // The checker exits with 0 even though it reports five violations; turning findings into a
  // failing status is left to the gate.
  ASSERT_EQ(checker.status, 0);
  EXPECT_EQ(checker.out, read_file(kFixtures + "/four-rules.report.json"));
  expect_four_rules_in_every_format(checker.out);
}

// The reports are named in the order api, web, yet the finding in `a/x.tsx` comes out first, so
// merged findings are ordered by path and not by input. The scanned counts add up, 2 + 3 = 5.
TEST(GateE2E, ShardReportsMergeIntoOneRun) {
  FixtureTree tree;
  tree.write("api.json",
             "{\"violations\":[{\"file\":\"./b/x.tsx\",\"line\":1,\"col\":1,\"rule\":\"r\",\"severity\":"
             "\"high\",\"message\":\"m\",\"snippet\":\"s\"}],\"scanned\":2,\"errors\":[\"read ./b/y.tsx: "
             "Permission denied (os error 13)\"]}\n");
  tree.write("web.json",
             "{\"violations\":[{\"file\":\"./a/x.tsx\",\"line\":9,\"col\":1,\"rule\":\"r\",\"severity\":"
             "\"medium\",\"message\":\"m\",\"snippet\":\"s\"}],\"scanned\":3,\"errors\":[]}\n");
  RunOutput r = run_gate({"--format=json", "--output", "merged.json", "api.json", "web.json"}, tree.root());
  // Two new violations alone would give 1; the read error carried over from api.json raises the
  // status to 2 and also supplies the reason in the last line of the summary.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Paths come out in one spelling, without the leading "./".
  EXPECT_EQ(read_file(tree.path("merged.json")),
            "{\"violations\":[{\"file\":\"a/x.tsx\",\"line\":9,\"col\":1,\"rule\":\"r\",\"severity\":"
            "\"medium\",\"message\":\"m\",\"snippet\":\"s\"},{\"file\":\"b/x.tsx\",\"line\":1,\"col\":1,"
            "\"rule\":\"r\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":\"s\"}],\"scanned\":5,"
            "\"errors\":[\"read ./b/y.tsx: Permission denied (os error 13)\"]}\n");
  // The tree holds no sources, so looking for suppressions fails for both files. That is only a
  // warning, and both findings still count as new. The error keeps its `./b/y.tsx` spelling, since
  // only the paths of violations are normalized.
  EXPECT_EQ(r.err,
            "warning: cannot read a/x.tsx for its suppressions: No such file or directory (os error 2)\n"
            "warning: cannot read b/x.tsx for its suppressions: No such file or directory (os error 2)\n"
            "error: read ./b/y.tsx: Permission denied (os error 13)\n"
            "\n"
            "5 files scanned, 2 violations: 2 new\n"
            "  r: 2 (2 new)\n"
            "gate failed: the checker reported 1 error\n");
}

// The steps build on one another: the refused updates must run while the file still holds `old`,
// and the later runs read the baseline written by the successful update.
TEST(GateE2E, BaselineRoundTrip) {
  FixtureTree tree;
  const std::string report = read_file(kFixtures + "/four-rules.report.json");
  const std::string baseline = tree.path("baseline.json");
  tree.write("baseline.json", "old\n");

  // A report with an error, or one that scanned nothing, leaves the old
  // baseline as it was.
  const std::string with_error = "{\"violations\":[],\"scanned\":1,\"errors\":[\"read x: boom\"]}";
  for (const std::string& bad : {with_error, std::string("{\"violations\":[],\"scanned\":0,\"errors\":[]}")}) {
    RunOutput r = run_gate({"--update-baseline", baseline}, kFixtures, bad);
    EXPECT_EQ(r.status, 2);
    // A search and not an equality, because standard error may carry other lines about the same
    // run.
    EXPECT_NE(r.err.find("tessaron-gate: baseline " + baseline + " not written\n"), std::string::npos);
    EXPECT_EQ(read_file(baseline), "old\n");
  }

  // Updating gives status 0 although the same report fails without a baseline. Of the 5 violations
  // 4 are recorded; the suppressed one gets no entry.
  RunOutput update = run_gate({"--update-baseline", baseline}, kFixtures, report);
  EXPECT_EQ(update.status, 0);
  EXPECT_EQ(update.out, "");
  EXPECT_EQ(update.err, "tessaron-gate: wrote " + baseline + ": 4 entries for 4 violations\n");
  // The whole directory is compared, so this test must not write any other file into `tree` before
  // this point.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tree.root())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"baseline.json"});  // no temporary file left behind
  // 39 is the length of the expected prefix: 2 + 16 + 15 + 6 characters for its four lines,
  // newlines included. Change both together.
  EXPECT_EQ(read_file(baseline).substr(0, 39), "{\n  \"version\": 1,\n  \"entries\": [\n    {\n");

  RunOutput covered = run_gate({"--baseline", baseline}, kFixtures, report);
  EXPECT_EQ(covered.status, 0);
  EXPECT_EQ(covered.out,
            "2 files scanned, 5 violations: 4 baselined, 1 suppressed\n"
            "  banned-import-in-component: 1 (1 baselined)\n"
            "  inline-query-in-component: 1 (1 baselined)\n"
            "  raw-db-call-in-component: 1 (1 baselined)\n"
            "  raw-global-io-in-component: 2 (1 baselined, 1 suppressed)\n"
            "gate passed\n");

  // A fixed violation leaves a stale entry, which is listed.
  std::string fixed = report;
  size_t start = fixed.find(",{\"file\":\"web/src/components/UserList.tsx\",\"line\":8");
  fixed.erase(start, fixed.find("}]", start) + 1 - start);
  RunOutput shrunk = run_gate({"--baseline", baseline}, kFixtures, fixed);
  EXPECT_EQ(shrunk.status, 0);
  // Compares everything up to and including the first empty line, leaving the summary unchecked.
  // Without an empty line, `npos + 2` wraps round to 1 and the comparison fails on a single
  // character.
  EXPECT_EQ(shrunk.out.substr(0, shrunk.out.find("\n\n") + 2),
            "warning: web/src/components/UserList.tsx: baseline entry for `raw-global-io-in-component` no "
            "longer found (1 of 1 unused): fetch('/api/users');\n"
            "the baseline can shrink: rerun with --update-baseline to rewrite it\n\n");
}

TEST(GateE2E, BadInputsAndArguments) {
  FixtureTree tree;
  tree.write("bad.json", "{\"violations\":[],\n \"scanned\":\"2\",\"errors\":[]}\n");
  tree.write("good.json", "{\"violations\":[],\"scanned\":1,\"errors\":[]}\n");
  tree.write("bad-baseline.json", "{\"version\":1}\n");
  // In UTF-8 the byte E9 opens a three-byte sequence, so alone it is invalid.
  tree.write("latin1.json", "\xe9");
  // Follows the message for mistakes in the arguments, but not for files that cannot be read or
  // parsed. The help text must begin with it as well.
  const std::string usage =
      "usage: tessaron-gate [--baseline FILE] [--update-baseline FILE] [--format "
      "text|json|sarif|github|html] [--output FILE] [--allow-empty] [--partial] [REPORT...]\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
  };
  // `input` reaches the gate when no report is named or when the name is `-`. One bad report
  // spoils the run even beside a good one. The last two cases differ in `--allow-empty`, which
  // turns the same empty report from status 2 into 0.
  const Case cases[] = {
      {{"bad.json"},
       "",
       2,
       "",
       "tessaron-gate: invalid report bad.json: invalid type: string \"2\", expected an unsigned integer "
       "at line 2 column 12\n"},
      {{}, "oops", 2, "", "tessaron-gate: invalid report standard input: expected value at line 1 column 1\n"},
      {{"good.json", "missing.json"},
       "",
       2,
       "",
       "tessaron-gate: cannot read report missing.json: No such file or directory (os error 2)\n"},
      {{"latin1.json"},
       "",
       2,
       "",
       "tessaron-gate: cannot read report latin1.json: stream did not contain valid UTF-8\n"},
      {{"--baseline", "bad-baseline.json", "good.json"},
       "",
       2,
       "",
       "tessaron-gate: invalid baseline bad-baseline.json: missing field `entries` at line 1 column 1\n"},
      {{"--baseline", "none.json", "good.json"},
       "",
       2,
       "",
       "tessaron-gate: cannot read baseline none.json: No such file or directory (os error 2)\n"},
      {{"--format", "xml"},
       "",
       2,
       "",
       "tessaron-gate: unknown format `xml`, expected one of text, json, sarif, github, html\n" + usage},
      {{"--strict"}, "", 2, "", "tessaron-gate: unknown option `--strict`\n" + usage},
      {{"--baseline"}, "", 2, "", "tessaron-gate: --baseline needs a value\n" + usage},
      {{"--baseline=a", "--update-baseline=b"},
       "",
       2,
       "",
       "tessaron-gate: --baseline and --update-baseline cannot be used together\n" + usage},
      {{"--version"}, "", 0, "tessaron-gate 0.1.0\n", ""},
      {{"-"},
       "{\"violations\":[],\"scanned\":0,\"errors\":[]}",
       2,
       "error: no file was scanned: check the roots given to tessaron (--allow-empty accepts an empty run)\n\n"
       "0 files scanned, 0 violations\ngate failed: no file was scanned\n",
       ""},
      {{"--allow-empty"},
       "{\"violations\":[],\"scanned\":0,\"errors\":[]}",
       0,
       "0 files scanned, 0 violations\ngate passed\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunOutput r = run_gate(c.args, tree.root(), c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  RunOutput help = run_gate({"--help"}, tree.root());
  EXPECT_EQ(help.status, 0);
  // Only the start of the help is pinned, so text after the usage can change freely, apart from
  // the two suppression examples searched for below.
  EXPECT_EQ(help.out.substr(0, usage.size()), usage);
  // Both forms of a suppression, one rule and several.
  EXPECT_NE(help.out.find("  // tessaron-ignore-next-line RULE: REASON\n"), std::string::npos);
  EXPECT_NE(help.out.find("  // tessaron-ignore-next-line RULE-A, RULE-B: REASON"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::testing
