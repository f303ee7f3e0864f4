// The built checker piped into the built tessaron-gate with a policy file:
// what is set aside for each kind of file, how every output counts it, the
// policy's errors, and outputs without a policy left as they were.
#include <gtest/gtest.h>

#include <map>

#include "common/json_value.h"
#include "gate/context_cases.h"
#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

// The strings must match those sarif_verdicts builds, since EachKindOfFileGetsItsVerdict compares
// the two. That test expects "shown" for kClient, so it does not use "client".
const char* expect_name(Expect e) {
  switch (e) {
    case Expect::kShown: return "shown";
    case Expect::kServerCode: return "server code";
    case Expect::kTypeOnly: return "type-only";
    case Expect::kClient: return "client";
  }
  return "?";
}

// Each case is written at its own relative path, so the checker and then the gate, both run in the
// tree's root, resolve the same file names.
void write_cases(const FixtureTree& tree) {
  for (const ContextCase& c : context_cases()) tree.write(c.path, c.text);
}

// Each file's verdict as the gate's SARIF says it: "shown" for a result
// with no suppression, else its class by the justification's first words.
std::map<std::string, std::string> sarif_verdicts(const std::string& sarif) {
  std::map<std::string, std::string> out;
  Result<JsonValue> doc = parse_json(sarif);
  // ASSERT_* needs a void function, so a parse failure is recorded here and an empty map is
  // returned before the result is dereferenced.
  EXPECT_TRUE(doc.ok()) << sarif;
  if (!doc.ok()) return out;
  const JsonValue& run = doc->find("runs")->elements().at(0);
  for (const JsonValue& r : run.find("results")->elements()) {
    const JsonValue& where = r.find("locations")->elements().at(0);
    // The tests look verdicts up by ContextCase::path, so a case path has to read the same as its
    // URI: no leading "./" and no character that gets percent-encoded.
    std::string uri = *where.find("physicalLocation")->find("artifactLocation")->find_string("uri");
    std::string verdict = "shown";
    // A finding the policy sets aside stays in the results and carries this member; without it the
    // verdict remains "shown".
    if (const JsonValue* s = r.find("suppressions")) {
      const JsonValue& first = s->elements().at(0);
      EXPECT_EQ(*first.find_string("kind"), "external");
      const std::string& why = *first.find_string("justification");
      // Every suppression in these trees must come from the policy. A case text holding a working
      // ignore comment would fail here, as its justification would not end this way.
      EXPECT_TRUE(why.ends_with(" set aside by tessaron-gate.json")) << why;
      // The open parenthesis begins the reason, as in "server code (a route handler)". An
      // unrecognised justification is kept whole, so the failed comparison prints it.
      verdict = why.starts_with("server code (") ? "server code" : why.starts_with("type-only") ? "type-only" : why;
    }
    // A case may yield one finding only: a second for the same file would overwrite the first
    // verdict and hide it.
    EXPECT_EQ(out.count(uri), 0u) << "two results for " << uri;
    out[uri] = verdict;
  }
  return out;
}

// The checker runs once and its report is piped to the gate twice, so any difference between the
// two verdict maps comes from the policy file alone.
TEST(GatePolicyE2E, EachKindOfFileGetsItsVerdict) {
  FixtureTree tree;
  write_cases(tree);
  tree.write("tessaron-gate.json", kContextPolicy);
  RunOutput report = run_tessaron({"."}, tree.root());
  // The checker exits with 0 even when it finds violations; turning them into a failing status is
  // the gate's part.
  ASSERT_EQ(report.status, 0) << report.err;
  RunOutput sarif = run_gate({"--format", "sarif"}, tree.root(), report.out);
  std::map<std::string, std::string> verdicts = sarif_verdicts(sarif.out);
  for (const ContextCase& c : context_cases()) {
    // SARIF has no separate mark for client code: such a finding is simply shown, so both kClient
    // and kShown expect the same verdict.
    std::string expected = c.expect == Expect::kClient ? "shown" : expect_name(c.expect);
    // operator[] inserts an empty verdict for a file with no result, which then differs from the
    // expected one and fails.
    EXPECT_EQ(verdicts[c.path], expected) << c.path;
  }
  // After the loop every case path is a key, so a larger size means the gate reported a file that
  // no case names.
  EXPECT_EQ(verdicts.size(), context_cases().size());

  // Without the policy every one of them is shown.
  tree.write("tessaron-gate.json", "{}\n");
  // The policy is read anew on each run, so rewriting the file between runs is enough; "{}" is a
  // valid policy that sets nothing.
  RunOutput plain = run_gate({"--format", "sarif"}, tree.root(), report.out);
  for (const auto& [file, verdict] : sarif_verdicts(plain.out)) EXPECT_EQ(verdict, "shown") << file;
}

// Outputs of a small tree: a route handler, a type-only import, an inline
// query under a rule turned off and one new finding with a hint.
struct SmallTree {
  // The report holds paths relative to this tree, so each gate run on it has to use the tree's
  // root as its working directory.
  FixtureTree tree;
  std::string report;
  // ASSERT_* cannot be used in a constructor, so a failed checker run is recorded by EXPECT_EQ and
  // the test goes on.
  SmallTree() {
    tree.write("app/api/route.ts", "export async function GET() {\n  return fetch('https://x');\n}\n");
    tree.write("components/Types.tsx", "import type { User } from 'pg';\nexport const T = (u: User) => <p />;\n");
    // One file with two findings: the axios import at 1:1, and the sql template that
    // SetAsideIsCountedInEveryOutput turns off by rule.
    tree.write("components/List.tsx",
               "import axios from 'axios';\nexport const L = () => <p>{String(sql`select 1`)}</p>;\n");
    RunOutput r = run_tessaron({"."}, tree.root());
    EXPECT_EQ(r.status, 0) << r.err;
    report = r.out;
  }
};

// The small tree gives four findings. The policy sets three aside, one for each reason, and leaves
// the axios import, lowered to medium and given a hint. Each format is then checked for how it
// treats both groups.
TEST(GatePolicyE2E, SetAsideIsCountedInEveryOutput) {
  SmallTree t;
  t.tree.write("tessaron-gate.json",
               "{\"type_imports\": \"allow\", \"server_code\": \"exempt\",\n"
               " \"rules\": {\"inline-query-in-component\": \"off\", \"banned-import-in-component\": \"medium\"},\n"
               " \"hints\": {\"axios\": \"use `@/lib/api` instead\"}}\n");
  RunOutput text = run_gate({}, t.tree.root(), t.report);
  EXPECT_EQ(text.status, 1);
  // The violation total leaves out what was set aside: 1, not 4. Those three get a line of their
  // own, and the hint follows the checker's message after "; ". A medium finding still fails the
  // gate.
  EXPECT_EQ(text.out,
            "components/List.tsx:1:1: medium banned-import-in-component: presentation file imports data/transport "
            "module `axios` \u2014 route through a service layer; use `@/lib/api` instead\n"
            "    import axios from 'axios';\n"
            "\n"
            "3 files scanned, 1 violation: 1 new\n"
            "  banned-import-in-component: 1 (1 new)\n"
            "1 server code, 1 type-only import, 1 off by rule set aside by tessaron-gate.json\n"
            "gate failed: 1 new violation\n");

  // The annotation is a warning because the policy's medium replaces the checker's high, which
  // would give an error.
  RunOutput github = run_gate({"--format", "github"}, t.tree.root(), t.report);
  EXPECT_NE(github.out.find("::warning file=components/List.tsx,line=1,col=1,title=banned-import-in-component::"),
            std::string::npos)
      << github.out;
  EXPECT_NE(github.out.find("1 server code, 1 type-only import, 1 off by rule set aside by tessaron-gate.json\n"),
            std::string::npos);

  // json: only what fails, as the checker recorded it (no hint).
  RunOutput json = run_gate({"--format", "json"}, t.tree.root(), t.report);
  Result<JsonValue> doc = parse_json(json.out);
  ASSERT_TRUE(doc.ok());
  // Indexing the first element below is valid only once the size is known, so this check has to
  // stop the test.
  ASSERT_EQ(doc->find("violations")->elements().size(), 1u);
  // Unlike the other formats, json keeps the checker's own severity, although the policy says
  // medium.
  EXPECT_EQ(*doc->find("violations")->elements()[0].find_string("severity"), "high");
  EXPECT_EQ(json.out.find("@/lib/api"), std::string::npos);

  RunOutput html = run_gate({"--format", "html"}, t.tree.root(), t.report);
  EXPECT_NE(html.out.find("<h2>Set aside by policy</h2>"), std::string::npos);
  // Paths wrap after each "/" (a <wbr> there), so the name is found without its folders.
  EXPECT_NE(html.out.find("route.ts:2:10"), std::string::npos);
  EXPECT_NE(html.out.find("server code (a route handler)"), std::string::npos);

  RunOutput sarif = run_gate({"--format", "sarif"}, t.tree.root(), t.report);
  // A finding under a rule turned off is not dropped from SARIF: it stays as a result, marked as
  // suppressed from outside the source.
  EXPECT_NE(sarif.out.find("\"suppressions\":[{\"kind\":\"external\",\"justification\":\"rule "
                           "`inline-query-in-component` is off set aside by tessaron-gate.json\"}]"),
            std::string::npos)
      << sarif.out;
  // Here both policy changes show together: the level comes from medium, and the hint is part of
  // the message text.
  EXPECT_NE(sarif.out.find("\"level\":\"warning\",\"message\":{\"text\":\"presentation file imports data/transport "
                           "module `axios` \u2014 route through a service layer; use `@/lib/api` instead\"}"),
            std::string::npos);

  // The baseline holds only what is shown, under the checker's message;
  // with it the gate passes and still counts what it set aside.
  const std::string baseline = t.tree.path("baseline.json");
  RunOutput update = run_gate({"--update-baseline", baseline}, t.tree.root(), t.report);
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(update.err, "tessaron-gate: wrote " + baseline + ": 1 entry for 1 violation\n");
  std::string written = read_file(baseline);
  // The closing quote right after "layer" is the point of the check: had the hint been stored, the
  // text would go on with "; use" and the search would fail.
  EXPECT_NE(written.find("module `axios` \u2014 route through a service layer\""), std::string::npos) << written;
  RunOutput again = run_gate({"--baseline", baseline}, t.tree.root(), t.report);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out,
            "3 files scanned, 1 violation: 1 baselined\n"
            "  banned-import-in-component: 1 (1 baselined)\n"
            "1 server code, 1 type-only import, 1 off by rule set aside by tessaron-gate.json\n"
            "gate passed\n");
}

// Three lookups are covered: a policy found in a parent directory, one named by --policy, and one
// that lies above the repository root and must not be used.
TEST(GatePolicyE2E, FoundAboveTheWorkingDirectoryOrNamed) {
  FixtureTree tree;
  // This marks the tree's root as the repository root. The policy lies beside it, so the root
  // directory itself is still searched.
  tree.mkdir(".git");
  tree.write("web/app/api/route.ts", "export async function GET() {\n  return fetch('https://x');\n}\n");
  tree.write("tessaron-gate.json", "{\"server_code\": \"exempt\"}\n");
  tree.write("other.json", "{\"server_code\": \"report\"}\n");
  RunOutput report = run_tessaron({"app"}, tree.path("web"));
  ASSERT_EQ(report.status, 0);
  RunOutput found = run_gate({}, tree.path("web"), report.out);
  EXPECT_EQ(found.status, 0);
  // The policy's path is printed relative to the working directory, web, hence the "../".
  EXPECT_NE(found.out.find("1 server code set aside by ../tessaron-gate.json\n"), std::string::npos) << found.out;
  // A named policy replaces the one that would be found and is not merged with it: with both in
  // force, the exemption would still have let the gate pass.
  RunOutput named = run_gate({"--policy", "../other.json"}, tree.path("web"), report.out);
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.out.find("set aside"), std::string::npos);

  // A suppression comment covers its finding before the policy does.
  tree.write("web/app/api/route.ts",
             "export async function GET() {\n  // tessaron-ignore-next-line raw-global-io-in-component: health\n"
             "  return fetch('https://x');\n}\n");
  RunOutput suppressed = run_gate({}, tree.path("web"), run_tessaron({"app"}, tree.path("web")).out);
  EXPECT_EQ(suppressed.out,
            "1 file scanned, 1 violation: 1 suppressed\n  raw-global-io-in-component: 1 (1 suppressed)\n"
            "gate passed\n");

  // The search stops at the repository root.
  FixtureTree outer;
  outer.write("tessaron-gate.json", "{\"server_code\": \"exempt\"}\n");
  // The marker is one level below the policy, so a search from repo ends before reaching it and
  // the finding fails the gate.
  outer.mkdir("repo/.git");
  outer.write("repo/app/api/route.ts", "export async function GET() {\n  return fetch('https://x');\n}\n");
  RunOutput inner = run_gate({}, outer.path("repo"), run_tessaron({"app"}, outer.path("repo")).out);
  EXPECT_EQ(inner.status, 1);
  EXPECT_EQ(inner.out.find("set aside"), std::string::npos);
}

// The report is valid and has no violations, so status 2 can come only from the policy. Nothing
// may reach standard output in that case.
TEST(GatePolicyE2E, PolicyErrorsSayWhere) {
  FixtureTree tree;
  tree.write("r.json", "{\"violations\":[],\"scanned\":1,\"errors\":[]}\n");
  struct Case {
    std::string policy;
    std::string err;
  };
  // Columns count from 1 and point at the offending token's first character. In the first case the
  // brace is column 1, the key takes 2 to 14, the colon and space 15 and 16, so the value is at
  // 17. Unknown and duplicate keys are located at the key, bad values at the value.
  const Case cases[] = {
      {"{\"server_code\": \"exmept\"}",
       "unknown value `exmept` for `server_code`, expected one of `exempt`, `report` at line 1 column 17"},
      {"{\n  \"type_import\": \"allow\"}",
       "unknown field `type_import`, expected one of `type_imports`, `server_code`, `rules`, `hints` at line 2 "
       "column 3"},
      {"{\"rules\": {\"no-such-rule\": \"off\"}}",
       "unknown rule `no-such-rule`, expected one of `banned-import-in-component`, `raw-db-call-in-component`, "
       "`inline-query-in-component`, `raw-global-io-in-component` at line 1 column 12"},
      {"{\"rules\": {\"raw-db-call-in-component\": \"low\"}}",
       "unknown value `low` for `rules.raw-db-call-in-component`, expected one of `off`, `high`, `medium` at line 1 "
       "column 40"},
      {"{\"hints\": {\"axios\": 3}}", "invalid type: integer `3`, expected a string at line 1 column 21"},
      {"{\"hints\": {\"axios\": \"\"}}", "hint for `axios` is empty at line 1 column 21"},
      {"{\"server_code\": \"exempt\", \"server_code\": \"report\"}",
       "duplicate field `server_code` at line 1 column 27"},
      {"[]", "invalid type: sequence, expected a policy object at line 1 column 1"},
      {"{\"server_code\": \"exempt\"} x", "trailing characters at line 1 column 27"},
  };
  // Each case overwrites the same policy file, so no case sees the one before it.
  for (const Case& c : cases) {
    tree.write("tessaron-gate.json", c.policy);
    RunOutput r = run_gate({"r.json"}, tree.root());
    EXPECT_EQ(r.status, 2) << c.policy;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tessaron-gate: invalid policy tessaron-gate.json: " + c.err + "\n") << c.policy;
  }
  RunOutput missing = run_gate({"--policy", "nope.json", "r.json"}, tree.root());
  EXPECT_EQ(missing.status, 2);
  // Only the start is compared, leaving the reason that follows the path open.
  EXPECT_TRUE(missing.err.starts_with("tessaron-gate: cannot read policy nope.json: ")) << missing.err;
  tree.write("tessaron-gate.json", "{}");
  // A directory bearing the policy's name sits nearer than the valid file one level up. The search
  // must stop at it and report the failed read, not pass over it and use the parent's policy.
  tree.mkdir("dir/tessaron-gate.json");
  RunOutput folder = run_gate({"../r.json"}, tree.path("dir"));
  EXPECT_EQ(folder.status, 2);
  EXPECT_TRUE(folder.err.starts_with("tessaron-gate: cannot read policy tessaron-gate.json: ")) << folder.err;
}

// A policy that sets nothing aside changes no byte of any output.
TEST(GatePolicyE2E, AnInertPolicyChangesNoOutput) {
  // The outputs without a policy must all be collected before the file is written, since every
  // later run in this tree would find it.
  SmallTree t;
  const std::vector<std::vector<std::string>> formats = {
      {}, {"--format", "json"}, {"--format", "sarif"}, {"--format", "github"}, {"--format", "html"}};
  std::vector<RunOutput> before;
  for (const auto& f : formats) before.push_back(run_gate(f, t.tree.root(), t.report));
  t.tree.write("tessaron-gate.json", "{\"type_imports\": \"report\", \"server_code\": \"report\", \"rules\": {}}\n");
  // The index pairs each format with its earlier output and is printed on failure to tell which
  // format changed.
  for (size_t i = 0; i < formats.size(); ++i) {
    RunOutput after = run_gate(formats[i], t.tree.root(), t.report);
    EXPECT_EQ(after.status, before[i].status);
    EXPECT_EQ(after.out, before[i].out) << i;
    EXPECT_EQ(after.err, before[i].err) << i;
  }
}

// A finding set aside before a suppressed one leaves the suppression's
// reason with its own finding.
TEST(GatePolicyE2E, ReasonsStayWithTheirFindingsPastWhatIsSetAside) {
  FixtureTree tree;
  // This finding is set aside as server code and carries no reason, so a reason matched by
  // position among the shown findings only would land on the wrong one.
  tree.write("app/api/route.ts", "export async function GET() {\n  return fetch('https://x');\n}\n");
  tree.write("components/Ping.tsx",
             "export function Ping() {\n"
             "  // tessaron-ignore-next-line raw-global-io-in-component: health probe, no data\n"
             "  fetch('/health');\n"
             "  return null;\n"
             "}\n");
  tree.write("tessaron-gate.json", kContextPolicy);
  RunOutput report = run_tessaron({"app", "components"}, tree.root());
  ASSERT_EQ(report.status, 0);
  RunOutput junit = run_gate({"--format", "junit"}, tree.root(), report.out);
  // Status 0 needs both findings covered: the route by the policy and the ping by its comment.
  EXPECT_EQ(junit.status, 0) << junit.out << junit.err;
  EXPECT_NE(junit.out.find("suppressed: health probe, no data"), std::string::npos) << junit.out;
  RunOutput html = run_gate({"--format", "html"}, tree.root(), report.out);
  EXPECT_NE(html.out.find("Reason: health probe, no data"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::testing
