// The language server under a policy file: each kind of file of the
// gate's table gets the same verdict, the diagnostics of a tree are the
// gate's shown findings for it, and a broken policy is said once.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "gate/context_cases.h"
#include "gate/gate_harness.h"
#include "lsp_client.h"

namespace tessaron::lsp::testing {
namespace {

using tessaron::testing::context_cases;
using tessaron::testing::ContextCase;
using tessaron::testing::Expect;
using tessaron::testing::FixtureTree;
using tessaron::testing::kContextPolicy;
using tessaron::testing::RunOutput;

// The diagnostics of each case's document, opened in turn.
std::vector<std::vector<std::string>> diagnostics_of_cases(const FixtureTree& tree) {
  // A new client for each call, so the server carries nothing over from an earlier pass and meets
  // the policy the caller has just written.
  Client client;
  client.initialize(tree.root());
  client.take();
  std::vector<std::vector<std::string>> out;
  for (const ContextCase& c : context_cases()) {
    client.open(tree.path(c.path), c.text);
    // Taken after each open, so entry i belongs to case i; the caller pairs its two passes by that
    // index.
    out.push_back(published(client.take(), tree.path(c.path)));
  }
  return out;
}

TEST(LspPolicy, EachKindOfFileGetsTheGatesVerdict) {
  FixtureTree tree;
  for (const ContextCase& c : context_cases()) tree.write(c.path, c.text);
  tree.write("tessaron-gate.json", kContextPolicy);
  std::vector<std::vector<std::string>> with = diagnostics_of_cases(tree);
  tree.write("tessaron-gate.json", "{}");
  std::vector<std::vector<std::string>> without = diagnostics_of_cases(tree);
  for (size_t i = 0; i < context_cases().size(); ++i) {
    const ContextCase& c = context_cases()[i];
    ASSERT_EQ(without[i].size(), 1u) << c.path;
    // These cases must keep the identical diagnostic, severity and message included. For the
    // others the server must publish an empty list.
    const bool shown = c.expect == Expect::kShown || c.expect == Expect::kClient;
    EXPECT_EQ(with[i], shown ? without[i] : std::vector<std::string>{}) << c.path;
  }
}

TEST(LspPolicy, DiagnosticsAreTheGatesShownFindings) {
  FixtureTree tree;
  for (const ContextCase& c : context_cases()) tree.write(c.path, c.text);
  tree.write("tessaron-gate.json",
             "{\"type_imports\": \"allow\", \"server_code\": \"exempt\",\n"
             " \"rules\": {\"raw-db-call-in-component\": \"medium\", \"inline-query-in-component\": \"off\"},\n"
             " \"hints\": {\"fetch\": \"call `@/lib/api`\", \"pg\": \"use the repository\"}}\n");
  tree.write("components/Query.tsx", "export const Q = () => <p>{String(sql`select 1`)}</p>;\n");
  RunOutput report = tessaron::testing::run_tessaron({"."}, tree.root());
  ASSERT_EQ(report.status, 0);
  RunOutput gate = tessaron::testing::run_gate({}, tree.root(), report.out);
  // gate_shown turns the gate's 1-based lines and columns into 0-based ones and writes `high` as 1
  // and any other severity as 2, the form the diagnostics are brought to below.
  std::set<std::string> expected = gate_shown(gate.out);
  // Two empty sets would also compare equal.
  ASSERT_FALSE(expected.empty()) << gate.out;

  Client client;
  client.initialize(tree.root());
  client.take();
  std::set<std::string> got;
  std::vector<ContextCase> all = context_cases();
  // Repeats the text written to disk above, since the server is sent its text while the checker
  // reads the file. The expectation field is not read in this test.
  all.push_back({"components/Query.tsx", "export const Q = () => <p>{String(sql`select 1`)}</p>;\n", Expect::kShown});
  for (const ContextCase& c : all) {
    client.open(tree.path(c.path), c.text);
    for (const std::string& d : published(client.take(), tree.path(c.path))) {
      // "L:C-L:C severity code message" as "file:L:C severity code message".
      if (d == "none") continue;
      // `2:2-2:7 1 raw-...` becomes `2:2` plus ` 1 raw-...`; the end is cut because the gate's
      // lines have none. The first dash is the one in the range, ahead of those in rule names.
      size_t dash = d.find('-');
      got.insert(std::string(c.path) + ":" + d.substr(0, dash) + d.substr(d.find(' ')));
    }
  }
  EXPECT_EQ(got, expected);
  // The policy's severities and hints are the gate's too.
  EXPECT_EQ(got.count("app/dashboard/page.tsx:1:18 2 raw-db-call-in-component direct `.query(...)` data call in "
                      "presentation file \u2014 move to a repository/service"),
            1u);
  EXPECT_EQ(got.count("app/routes/view.tsx:2:2 1 raw-global-io-in-component direct `fetch(...)` in presentation "
                      "file \u2014 wrap transport in a service/API client; call `@/lib/api`"),
            1u);
  // Fixes the total, so a finding lost on both sides would not hide behind the equality above.
  EXPECT_EQ(got.size(), 13u);
}

TEST(LspPolicy, ABrokenPolicyIsSaidOnceAndNotUsed) {
  FixtureTree tree;
  tree.write("tessaron-gate.json", "{\n  \"server_code\": \"yes\"}\n");
  const std::string route = tree.path("app/api/route.ts");
  const std::string text = "export async function GET() {\n  return fetch('https://x');\n}\n";
  tree.write("app/api/route.ts", text);
  Client client;
  client.initialize(tree.root());
  // Whatever initialize sent is dropped here, so the message counted below has to come with the
  // first check.
  client.take();
  client.open(route, text);
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, route).size(), 1u);
  int shown = 0;
  for (const JsonValue& m : sent) {
    const std::string* method = m.find_string("method");
    if (method == nullptr || *method != "window/showMessage") continue;
    ++shown;
    // The path as the document's URI gives it: an editor writes a Windows
    // drive letter in lower case.
    std::string policy_path = tree.path("tessaron-gate.json");
    if (policy_path.size() > 1 && policy_path[1] == ':')
      policy_path[0] = static_cast<char>(std::tolower(policy_path[0]));
    EXPECT_EQ(*m.find("params")->find_string("message"),
              "tessaron: invalid policy " + policy_path +
                  ": unknown value `yes` for `server_code`, expected one of `exempt`, `report` at line 2 column 18 "
                  "(no policy is used until it is fixed)");
  }
  EXPECT_EQ(shown, 1);
  client.change(route, 2, text + "\n");
  // The policy is still broken at this second check, but it has been reported already.
  EXPECT_EQ(client.take("window/showMessage").size(), 0u);

  // Fixed on disk: read again at the next check.
  tree.write("tessaron-gate.json", "{\n  \"server_code\": \"exempt\"}\n");
  client.change(route, 3, text);
  // No file event was sent, only an edit, so the check itself has to pick up the new policy, under
  // which the route is exempt.
  EXPECT_EQ(published(client.take(), route), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaron::lsp::testing
