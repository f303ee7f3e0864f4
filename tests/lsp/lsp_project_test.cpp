// The language server reads a project's files as its `tessaron` script and
// CI do, without any initialization option: each document with the nearest
// tessaron.json, checked from that folder, and the workspace folder's
// .tessaron-baseline.json matched as the gate matches reports made with
// --from. The editor's diagnostics are compared with the verdict of the
// built gate over the reports of the built checker run from each
// configured folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "gate/gate_harness.h"
#include "lsp_client.h"

namespace tessaron::lsp::testing {
namespace {

using tessaron::testing::FixtureTree;
using tessaron::testing::RunOutput;

constexpr std::string_view kBaseline = ".tessaron-baseline.json";

// The project's script: the checker run as `tessaron --config tessaron.json
// .` from each of `folders` ("." first, for the root), and one gate at the
// root over their reports, each after `--from` its folder.
RunOutput run_script(const FixtureTree& tree, const std::vector<std::string>& folders,
                     std::vector<std::string> gate_args) {
  for (size_t i = 0; i < folders.size(); ++i) {
    const std::string& folder = folders[i];
    RunOutput run = tessaron::testing::run_tessaron({"--config", "tessaron.json", "."},
                                                    folder == "." ? tree.root() : tree.path(folder));
    EXPECT_EQ(run.status, 0) << folder << ": " << run.err;
    std::string report = ".report-" + std::to_string(i) + ".json";
    tree.write(report, run.out);
    if (folder != ".") {
      gate_args.push_back("--from");
      gate_args.push_back(folder);
    }
    gate_args.push_back(report);
  }
  return tessaron::testing::run_gate(gate_args, tree.root());
}

// "file:L:C rule message": a shown finding without its severity.
std::string without_severity(const std::string& shown) {
  size_t space = shown.find(' ');
  return shown.substr(0, space) + shown.substr(shown.find(' ', space + 1));
}

struct Shown {
  std::set<std::string> fresh;      // as gate_shown gives them
  std::set<std::string> baselined;  // without severity and " (baselined)"
  std::set<std::string> files;      // the files with any diagnostic
};

// Every file of `files` opened in turn in one server for the tree.
Shown editor_shown(const FixtureTree& tree, const std::vector<std::string>& files, std::string_view options = "{}") {
  Client client;
  client.initialize(tree.root(), "{}", options);
  client.take();
  Shown out;
  for (const std::string& file : files) {
    client.open(tree.path(file), tessaron::testing::read_file(tree.path(file)));
    for (const std::string& d : published(client.take(), tree.path(file))) {
      if (d == "none") continue;
      out.files.insert(file);
      // "L:C-L:C severity code message" as "file:L:C severity code message".
      std::string shown = file + ":" + d.substr(0, d.find('-')) + d.substr(d.find(' '));
      constexpr std::string_view kMark = " (baselined)";
      if (shown.ends_with(kMark)) {
        EXPECT_EQ(shown.substr(shown.find(' ') + 1, 2), "4 ") << shown;  // a hint
        out.baselined.insert(without_severity(shown.substr(0, shown.size() - kMark.size())));
      } else {
        out.fresh.insert(shown);
      }
    }
  }
  return out;
}

// The gate's verdict for the same tree: its shown findings, and those the
// baseline covers (shown without it, not with it).
Shown gate_verdict(const FixtureTree& tree, const std::vector<std::string>& folders) {
  RunOutput all = run_script(tree, folders, {});
  RunOutput gated = run_script(tree, folders, {"--baseline", std::string(kBaseline)});
  EXPECT_EQ(gated.status, 1) << gated.out << gated.err;
  Shown out;
  out.fresh = gate_shown(gated.out);
  for (const std::string& s : gate_shown(all.out)) {
    if (!out.fresh.count(s)) out.baselined.insert(without_severity(s));
  }
  for (const auto* set : {&out.fresh, &out.baselined}) {
    for (const std::string& s : *set) out.files.insert(s.substr(0, s.find(':')));
  }
  return out;
}

// A root whose own configuration leaves the packages to theirs, and two
// packages that differ: web does not report `sql`, admin's presentation
// files are under src/components only. One package ships a tessaron.json
// in node_modules, which no run of the project reads.
class MonorepoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.mkdir(".git");
    tree.write("tessaron.json", R"({"exempt_globs":["./apps/**","**/node_modules/**"]})");
    tree.write("tessaron-gate.json", R"({"server_code":"exempt","hints":{"fetch":"call `@/lib/api`"}})");
    tree.write("components/Root.tsx", "export const R = () => { fetch(\"/r\"); return <p/>; };\n");
    tree.write("apps/web/tessaron.json", R"({"query_tags":["gql"]})");
    tree.write("apps/web/components/A.tsx",
               "import { Pool } from \"pg\";\n"
               "export const A = () => { fetch(\"/a\"); return <p>{String(sql`select 1`)}</p>; };\n");
    tree.write("apps/web/app/api/users/route.tsx", "export async function GET() { return fetch(\"/u\"); }\n");
    tree.write("apps/admin/tessaron.json", R"({"presentation_globs":["./src/components/**"]})");
    tree.write("apps/admin/src/components/B.tsx",
               "export const B = () => {\n"
               "  db.query(\"x\");\n"
               "  // tessaron-ignore-next-line inline-query-in-component: reviewed, a constant\n"
               "  return <p>{String(sql`select 1`)}</p>;\n"
               "};\n");
    tree.write("apps/admin/src/lib/C.tsx", "export const C = () => { fetch(\"/c\"); return <p/>; };\n");
    tree.write("apps/admin/node_modules/pkg/tessaron.json", "{}");
    tree.write("apps/admin/node_modules/pkg/components/D.tsx", "export const D = () => fetch(\"/d\");\n");
    // The first baseline, as `npm run tessaron:baseline` writes it; then a
    // new finding in each package.
    RunOutput wrote = run_script(tree, kFolders, {"--update-baseline", std::string(kBaseline)});
    ASSERT_EQ(wrote.status, 0) << wrote.err;
    tree.write("apps/web/components/A.tsx",
               "import { Pool } from \"pg\";\n"
               "export const A = () => { fetch(\"/a\"); return <p>{String(sql`select 1`)}</p>; };\n"
               "export const N = () => fetch(\"/new\");\n");
    tree.write("apps/admin/src/components/New.tsx", "export const M = () => <p>{db.query(\"m\")}</p>;\n");
  }

  const std::vector<std::string> kFolders = {".", "apps/web", "apps/admin"};
  const std::vector<std::string> kFiles = {"components/Root.tsx",
                                           "apps/web/components/A.tsx",
                                           "apps/web/app/api/users/route.tsx",
                                           "apps/admin/src/components/B.tsx",
                                           "apps/admin/src/components/New.tsx",
                                           "apps/admin/src/lib/C.tsx",
                                           "apps/admin/node_modules/pkg/components/D.tsx"};
  FixtureTree tree;
};

TEST_F(MonorepoTest, DiagnosticsAreTheGatesVerdictOverThePackagesReports) {
  Shown gate = gate_verdict(tree, kFolders);
  Shown editor = editor_shown(tree, kFiles);
  EXPECT_EQ(editor.fresh, gate.fresh);
  EXPECT_EQ(editor.baselined, gate.baselined);
  EXPECT_EQ(editor.files, gate.files);
  // What that verdict is: each package read with its own configuration, a
  // new finding shown, a baselined one a hint, the suppression and the
  // policy applied to the package's file as the gate names it.
  EXPECT_EQ(editor.fresh, (std::set<std::string>{
                              "apps/admin/src/components/New.tsx:0:27 1 raw-db-call-in-component direct "
                              "`.query(...)` data call in presentation file \u2014 move to a repository/service",
                              "apps/web/components/A.tsx:2:23 1 raw-global-io-in-component direct `fetch(...)` in "
                              "presentation file \u2014 wrap transport in a service/API client; call `@/lib/api`",
                          }));
  EXPECT_EQ(editor.baselined,
            (std::set<std::string>{
                "apps/admin/src/components/B.tsx:1:2 raw-db-call-in-component direct `.query(...)` data call in "
                "presentation file \u2014 move to a repository/service",
                "apps/web/components/A.tsx:0:0 banned-import-in-component presentation file imports data/transport "
                "module `pg` \u2014 route through a service layer",
                "apps/web/components/A.tsx:1:25 raw-global-io-in-component direct `fetch(...)` in presentation file "
                "\u2014 wrap transport in a service/API client; call `@/lib/api`",
                "components/Root.tsx:0:25 raw-global-io-in-component direct `fetch(...)` in presentation file "
                "\u2014 wrap transport in a service/API client; call `@/lib/api`",
            }));
  // hideBaselined leaves the new ones alone.
  Shown hiding = editor_shown(tree, kFiles, R"({"hideBaselined":true})");
  EXPECT_EQ(hiding.fresh, gate.fresh);
  EXPECT_TRUE(hiding.baselined.empty());
}

TEST_F(MonorepoTest, APackagesConfigurationIsReadAgainAloneWhenItChanges) {
  Client client;
  client.initialize(tree.root(), R"({"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}})");
  const std::string a = tree.path("apps/web/components/A.tsx"), b = tree.path("apps/admin/src/components/B.tsx");
  client.open(a, tessaron::testing::read_file(a));
  client.open(b, tessaron::testing::read_file(b));
  EXPECT_EQ(published(client.take(), a).size(), 3u);
  const std::string config = tree.path("apps/web/tessaron.json");
  const std::string event =
      "{\"jsonrpc\":\"2.0\",\"method\":\"workspace/didChangeWatchedFiles\",\"params\":{"
      "\"changes\":[{\"uri\":\"" +
      path_to_file_uri(config) + "\",\"type\":2}]}}";

  // A run of changes reads web's configuration once and checks web's
  // document alone.
  tree.write("apps/web/tessaron.json", R"({"query_tags":["gql"],"global_calls":["nothing"]})");
  Server::WorkCounts before = client.server().work();
  client.burst(std::vector<std::string>(50, event));
  EXPECT_EQ(client.server().work().scope_loads - before.scope_loads, 1u);
  EXPECT_EQ(client.server().work().folder_loads, before.folder_loads);
  EXPECT_EQ(client.server().work().publishes - before.publishes, 1u);
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, a).size(), 1u);  // the import alone
  EXPECT_EQ(published(sent, b), std::vector<std::string>{"none"});

  // Broken: said once, on its file, and the last good one stays.
  tree.write("apps/web/tessaron.json", "{\"query_tags\":\n [\"gql\",]}");
  client.raw(event);
  sent = client.take();
  const std::string message =
      "config parse " + *uri_to_path(path_to_file_uri(config)) + ": trailing comma at line 2 column 9";
  EXPECT_EQ(published(sent, config), std::vector<std::string>{"1:8-1:8 1 - " + message});
  EXPECT_EQ(published(sent, a).size(), 1u);
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [&](const JsonValue& m) {
                            const std::string* method = m.find_string("method");
                            return method != nullptr && *method == "window/showMessage" &&
                                   *m.find("params")->find_string("message") == "tessaron: " + message;
                          }),
            1);
  // Fixed: the diagnostic on it is cleared.
  tree.write("apps/web/tessaron.json", R"({"query_tags":["gql"]})");
  client.raw(event);
  sent = client.take();
  EXPECT_EQ(published(sent, config), std::vector<std::string>{});
  EXPECT_EQ(published(sent, a).size(), 3u);

  // Gone: the root's own configuration holds, and it leaves the packages
  // out.
  std::filesystem::remove(config);
  client.raw(event);
  EXPECT_EQ(published(client.take(), a), std::vector<std::string>{});
}

TEST_F(MonorepoTest, AnExplicitConfigPathIsTheOneConfigurationAsBefore) {
  // With configPath the documents are read as a run from the workspace
  // folder names them: the root's configuration leaves apps/ out.
  Shown editor = editor_shown(tree, kFiles, R"({"configPath":"tessaron.json"})");
  EXPECT_EQ(editor.files, std::set<std::string>{"components/Root.tsx"});
  // And with a baselinePath that does not hold them, the default baseline
  // is not read either.
  tree.write("other-baseline.json", "{\"version\": 1, \"entries\": []}\n");
  editor = editor_shown(tree, kFiles, R"({"baselinePath":"other-baseline.json"})");
  EXPECT_TRUE(editor.baselined.empty());
  EXPECT_EQ(editor.fresh.size(), 6u);
}

TEST(SingleRoot, DiagnosticsAreTheGatesVerdictAndTheBaselineIsReadWhenItComes) {
  FixtureTree tree;
  tree.mkdir(".git");
  tree.write("tessaron.json", R"({"query_tags":["gql"]})");
  const std::string page = "app/page.tsx";
  tree.write(page,
             "import { Pool } from \"pg\";\n"
             "export default function Page() { return <p>{String(sql`x`)}{db.query(\"q\")}</p>; }\n");
  RunOutput wrote = run_script(tree, {"."}, {"--update-baseline", std::string(kBaseline)});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  const std::string baseline = tessaron::testing::read_file(tree.path(std::string(kBaseline)));
  std::filesystem::remove(tree.path(std::string(kBaseline)));

  // No baseline yet: every finding is new.
  const std::string text =
      "import { Pool } from \"pg\";\n"
      "export default function Page() { return <p>{String(sql`x`)}{db.query(\"q\")}</p>; }\n"
      "export const f = () => fetch(\"/x\");\n";
  tree.write(page, text);
  Client client;
  client.initialize(tree.root(), R"({"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}})");
  std::vector<JsonValue> registered = client.take("client/registerCapability");
  ASSERT_EQ(registered.size(), 1u);
  std::string watchers;
  append_json(watchers, *registered[0].find("params"));
  EXPECT_NE(watchers.find(std::string(kBaseline)), std::string::npos) << watchers;
  client.open(tree.path(page), text);
  EXPECT_EQ(published(client.take(), tree.path(page)).size(), 3u);

  // The baseline appears: the findings it holds become hints, as the
  // gate passes them, and the new one stays.
  tree.write(std::string(kBaseline), baseline);
  client.notify("workspace/didChangeWatchedFiles",
                "{\"changes\":[{\"uri\":\"" + path_to_file_uri(tree.path(std::string(kBaseline))) + "\",\"type\":1}]}");
  std::vector<std::string> now = published(client.take(), tree.path(page));
  Shown gate = gate_verdict(tree, {"."});
  Shown editor = editor_shown(tree, {page});
  EXPECT_EQ(editor.fresh, gate.fresh);
  EXPECT_EQ(editor.baselined, gate.baselined);
  EXPECT_EQ(editor.baselined.size(), 2u);
  ASSERT_EQ(gate.fresh.size(), 1u);
  EXPECT_EQ(now.size(), 3u);
  EXPECT_EQ(std::count_if(now.begin(), now.end(), [](const std::string& d) { return d.ends_with(" (baselined)"); }), 2);
}

}  // namespace
}  // namespace tessaron::lsp::testing
