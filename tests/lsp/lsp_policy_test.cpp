// The language server under a policy file: each kind of file of the
// gate's table gets the same verdict, the diagnostics of a tree are the
// gate's shown findings for it, and a broken policy is said once.
#include <gtest/gtest.h>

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
  Client client;
  client.initialize(tree.root());
  client.take();
  std::vector<std::vector<std::string>> out;
  for (const ContextCase& c : context_cases()) {
    client.open(tree.path(c.path), c.text);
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
    const bool shown = c.expect == Expect::kShown || c.expect == Expect::kClient;
    EXPECT_EQ(with[i], shown ? without[i] : std::vector<std::string>{}) << c.path;
  }
}

// "file:L:C severity rule: message" of the gate's text output, one per
// shown finding (0-based line and column, as the editor counts them in an
// ASCII text).
std::set<std::string> gate_shown(const std::string& text) {
  std::set<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // FILE:LINE:COL: SEVERITY RULE: MESSAGE
    size_t c1 = line.find(':');
    if (line.starts_with(" ") || c1 == std::string::npos) continue;
    size_t p = c1 + 1, line_start = p;
    while (p < line.size() && isdigit(static_cast<unsigned char>(line[p]))) ++p;
    if (p == line_start || p >= line.size() || line[p] != ':') continue;
    size_t col_start = ++p;
    while (p < line.size() && isdigit(static_cast<unsigned char>(line[p]))) ++p;
    if (p == col_start || line.compare(p, 2, ": ") != 0) continue;
    const unsigned long l = std::stoul(line.substr(line_start, col_start - 1 - line_start));
    const unsigned long c = std::stoul(line.substr(col_start, p - col_start));
    std::string rest = line.substr(p + 2);  // "high rule: message"
    size_t space = rest.find(' ');
    size_t colon = rest.find(": ");
    std::string severity = rest.substr(0, space) == "high" ? "1" : "2";
    out.insert(line.substr(0, c1) + ":" + std::to_string(l - 1) + ":" + std::to_string(c - 1) + " " + severity + " " +
               rest.substr(space + 1, colon - space - 1) + " " + rest.substr(colon + 2));
  }
  return out;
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
  std::set<std::string> expected = gate_shown(gate.out);
  ASSERT_FALSE(expected.empty()) << gate.out;

  Client client;
  client.initialize(tree.root());
  client.take();
  std::set<std::string> got;
  std::vector<ContextCase> all = context_cases();
  all.push_back({"components/Query.tsx", "export const Q = () => <p>{String(sql`select 1`)}</p>;\n", Expect::kShown});
  for (const ContextCase& c : all) {
    client.open(tree.path(c.path), c.text);
    for (const std::string& d : published(client.take(), tree.path(c.path))) {
      // "L:C-L:C severity code message" as "file:L:C severity code message".
      if (d == "none") continue;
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
  EXPECT_EQ(got.size(), 10u);
}

TEST(LspPolicy, ABrokenPolicyIsSaidOnceAndNotUsed) {
  FixtureTree tree;
  tree.write("tessaron-gate.json", "{\n  \"server_code\": \"yes\"}\n");
  const std::string route = tree.path("app/api/route.ts");
  const std::string text = "export async function GET() {\n  return fetch('https://x');\n}\n";
  tree.write("app/api/route.ts", text);
  Client client;
  client.initialize(tree.root());
  client.take();
  client.open(route, text);
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, route).size(), 1u);
  int shown = 0;
  for (const JsonValue& m : sent) {
    const std::string* method = m.find_string("method");
    if (method == nullptr || *method != "window/showMessage") continue;
    ++shown;
    EXPECT_EQ(*m.find("params")->find_string("message"),
              "tessaron: invalid policy " + tree.path("tessaron-gate.json") +
                  ": unknown value `yes` for `server_code`, expected one of `exempt`, `report` at line 2 column 18 "
                  "(no policy is used until it is fixed)");
  }
  EXPECT_EQ(shown, 1);
  client.change(route, 2, text + "\n");
  EXPECT_EQ(client.take("window/showMessage").size(), 0u);

  // Fixed on disk: read again at the next check.
  tree.write("tessaron-gate.json", "{\n  \"server_code\": \"exempt\"}\n");
  client.change(route, 3, text);
  EXPECT_EQ(published(client.take(), route), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaron::lsp::testing
