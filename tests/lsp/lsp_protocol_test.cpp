// The language server driven by a scripted client: what a document shows as
// it is opened and edited, in both position encodings; the gate's
// suppressions and baseline; the configuration changing and breaking; and
// the protocol's answers to everything malformed or out of order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "gate/baseline.h"
#include "lsp/server.h"
#include "lsp/uri.h"
#include "lsp_client.h"

namespace tessaron::lsp::testing {
namespace {

using tessaron::testing::FixtureTree;

// Fires all four rules; line 2 holds characters of two and four bytes
// (one and two UTF-16 units) before its finding.
const std::string kPage =
    "import { Pool } from \"pg\";\n"
    "export function Page() {\n"
    "  const label = \"\xC3\xA9\xF0\x9F\x98\x80\"; db.query(\"x\");\n"
    "  const rows = sql`select 1`;\n"
    "  fetch(\"/api\");\n"
    "  return <div>{label}</div>;\n"
    "}\n";

// The four strings hold what follows the range and severity in a shown finding, from the leading
// space on. A test writes the rest in front, so "2:23-2:31 1" + kQuery is an error at those
// columns. The severity stays out because it changes: a baselined finding carries 4 where a new
// one carries 1 or 2.
const std::string kImport =
    " banned-import-in-component presentation file imports data/transport module `pg` \xE2\x80\x94 route "
    "through a service layer";
const std::string kQuery =
    " raw-db-call-in-component direct `.query(...)` data call in presentation file \xE2\x80\x94 move to a "
    "repository/service";
// Expected with severity 2, a warning, in these tests, while the other three rules come with 1, an
// error.
const std::string kSql =
    " inline-query-in-component inline `sql`...`` query in presentation file \xE2\x80\x94 keep SQL in the data "
    "layer";
const std::string kFetch =
    " raw-global-io-in-component direct `fetch(...)` in presentation file \xE2\x80\x94 wrap transport in a "
    "service/API client";

// Offers both encodings, and the server is expected to pick utf-8. A client that offers nothing
// gets utf-16, the protocol's default.
constexpr std::string_view kUtf8 = R"({"general":{"positionEncodings":["utf-8","utf-16"]}})";

// Gives a test its own tree, document path and connected client. The page is a path and not a
// file: most tests send its text through the client alone, and a test that also runs the checker
// has to write it to disk first.
class LspTest : public ::testing::Test {
 protected:
  // Declared before `page`, whose initializer calls tree.path(); members are initialized in the
  // order of their declaration.
  FixtureTree tree;
  std::string page = tree.path("web/components/Page.tsx");
  Client client;
};

// One document goes through a chain of edits, so the coordinates of an edit are those of the text
// the edits before it left behind. The version rises with every change.
TEST_F(LspTest, FindingsMoveVanishAndComeBackAsTheTextChanges) {
  client.initialize(tree.root());
  JsonValue init = client.response(1);
  EXPECT_EQ(*init.find("result")->find("capabilities")->find_string("positionEncoding"), "utf-16");
  const std::vector<std::string> opened = {"0:0-0:26 1" + kImport, "2:23-2:31 1" + kQuery, "3:15-3:18 2" + kSql,
                                           "4:2-4:7 1" + kFetch};
  client.open(page, kPage);
  EXPECT_EQ(published(client.take(), page), opened);

  // A line above everything: every finding moves down one line.
  client.change(page, 2, "// header\n", 0, 0, 0, 0);
  // Line numbers go up by one and columns stay, so the call at 2:23 is now at 3:23.
  EXPECT_EQ(published(client.take(), page), (std::vector<std::string>{"1:0-1:26 1" + kImport, "3:23-3:31 1" + kQuery,
                                                                      "4:15-4:18 2" + kSql, "5:2-5:7 1" + kFetch}));
  // The two-unit character goes: the call moves left by two units.
  client.change(page, 3, "", 3, 18, 3, 20);
  EXPECT_EQ(published(client.take(), page)[1], "3:21-3:29 1" + kQuery);
  // The fetch line goes, then comes back; the import stops being banned.
  client.change(page, 4, "", 5, 0, 6, 0);
  EXPECT_EQ(published(client.take(), page).size(), 3u);
  client.change(page, 5, "  fetch(\"/api\");\n", 5, 0, 5, 0);
  EXPECT_EQ(published(client.take(), page).back(), "5:2-5:7 1" + kFetch);
  client.change(page, 6, "react", 1, 22, 1, 24);
  EXPECT_EQ(published(client.take(), page).front(), "3:21-3:29 1" + kQuery);
  // A full replacement.
  client.change(page, 7, kPage);
  EXPECT_EQ(published(client.take(), page), opened);
  // Closing clears.
  client.notify("textDocument/didClose", "{\"textDocument\":{\"uri\":\"" + path_to_file_uri(page) + "\"}}");
  // An empty list means that a publish with no diagnostics was sent, which is what clears the
  // editor. No publish at all would read as "none".
  EXPECT_EQ(published(client.take(), page), std::vector<std::string>{});
}

// The same page in bytes: the two characters take 2 + 4 bytes where UTF-16 counts 1 + 2 units, so
// the call after them starts at 26 and not at 23.
TEST_F(LspTest, Utf8PositionsWhenTheClientOffersThem) {
  client.initialize(tree.root(), kUtf8);
  EXPECT_EQ(*client.response(1).find("result")->find("capabilities")->find_string("positionEncoding"), "utf-8");
  client.open(page, kPage);
  EXPECT_EQ(published(client.take(), page)[1], "2:26-2:34 1" + kQuery);
  // Byte positions in edits too: the four-byte character goes.
  client.change(page, 2, "", 2, 19, 2, 23);
  EXPECT_EQ(published(client.take(), page)[1], "2:22-2:30 1" + kQuery);
}

// "LINE:COL RULE MESSAGE" of every violation in a report, or of every
// diagnostic (UTF-8 positions, made 1-based) in a publishDiagnostics.
std::vector<std::string> report_findings(const std::string& report) {
  std::vector<std::string> out;
  Result<JsonValue> v = parse_json(report);
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded here
  // and the next line leaves with an empty list.
  EXPECT_TRUE(v.ok()) << report;
  if (!v.ok()) return out;
  for (const JsonValue& x : v->find("violations")->elements()) {
    out.push_back(std::to_string(x.find_index("line")) + ":" + std::to_string(x.find_index("col")) + " " +
                  *x.find_string("rule") + " " + *x.find_string("message"));
  }
  return out;
}

// Gives the findings in the form of report_findings, so that the two lists can be compared as they
// are. It does not look at the URI and so suits a client with one open document.
std::vector<std::string> diagnostic_findings(const std::vector<JsonValue>& sent) {
  std::vector<std::string> out;
  for (const JsonValue& m : sent) {
    const JsonValue* params = m.find("params");
    // Responses and log messages carry no diagnostics and are passed over.
    if (params == nullptr || params->find("diagnostics") == nullptr) continue;
    // A publish replaces the one before it, so the last one sent is what counts.
    out.clear();
    for (const JsonValue& d : params->find("diagnostics")->elements()) {
      const JsonValue* start = d.find("range")->find("start");
      // The protocol counts lines and characters from 0 and the report from 1: the call at 2:26
      // becomes "3:27".
      out.push_back(std::to_string(start->find_index("line") + 1) + ":" +
                    std::to_string(start->find_index("character") + 1) + " " + *d.find_string("code") + " " +
                    *d.find_string("message"));
    }
  }
  return out;
}

// The checker's run is the reference: the file is written to disk and scanned with the case's
// roots and configuration, then the same text is opened in a server given the same roots. Both
// lists must agree in content and order.
TEST(LspSelection, ChecksExactlyWhatTheRunWouldScanAndReport) {
  struct Case {
    std::string file;
    std::vector<std::string> roots;
    std::string config;  // tessaron.json, when not empty
    bool checked;
  };
  // `checked` is written out by hand, since two empty lists would also be equal. A case thus fails
  // when the checker and the server are wrong in the same way.
  const Case cases[] = {
      {"web/components/Page.tsx", {"."}, "", true},
      {"web/Page.tsx", {"."}, "", true},                       // **/*.tsx
      {"web/lib/page.ts", {"."}, "", false},                   // not presentation
      {"web/components/services/Page.tsx", {"."}, "", false},  // exempt
      {"web/components/Page.test.tsx", {"."}, "", false},      // exempt
      {"web/components/Page.txt", {"."}, "", false},           // no source extension
      {"web/components/Page.tsx", {"web"}, "", true},
      {"web/components/Page.tsx", {"other"}, "", false},
      {"other/Page.tsx", {"web", "other/"}, "", true},
      {"web/components/Page.tsx", {"web/components/Page.tsx"}, "", true},
      // The globs see the path text as the walk from the root as written
      // forms it.
      {"web/Page.tsx", {"."}, R"({"presentation_globs":["./web/**"]})", true},
      {"web/Page.tsx", {"web"}, R"({"presentation_globs":["./web/**"]})", false},
      {"web/Page.tsx", {"./web"}, R"({"presentation_globs":["./web/**"]})", true},
      {"web/Page.tsx", {"."}, R"({"db_methods":["nothing"],"global_calls":["label"]})", true},
  };
  for (const Case& c : cases) {
    FixtureTree tree;
    // One case names `other` as its root while its file lies under web, so the folder has to exist
    // without a file in it.
    tree.mkdir("other");
    tree.write(c.file, kPage);
    if (!c.config.empty()) tree.write("tessaron.json", c.config);
    std::vector<std::string> args;
    // The run is told of the configuration by name, while the server gets no option for it and
    // finds tessaron.json in the workspace folder.
    if (!c.config.empty()) args = {"--config", "tessaron.json"};
    for (const std::string& r : c.roots) args.push_back(r);
    tessaron::testing::RunOutput run = tessaron::testing::run_tessaron(args, tree.root());
    // Findings do not make the run fail: the cases marked as checked have some and still expect
    // status 0.
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = report_findings(run.out);

    JsonWriter options;
    options.begin_object().key("roots").begin_array();
    for (const std::string& r : c.roots) options.string(r);
    options.end_array().end_object();
    Client client;
    // The report counts columns in bytes, so the client has to ask for UTF-8. In UTF-16 the data
    // call would be at column 24 here and at 27 in the report.
    client.initialize(tree.root(), kUtf8, options.text());
    client.open(tree.path(c.file), kPage);
    std::vector<std::string> shown = diagnostic_findings(client.take());
    EXPECT_EQ(shown, expected) << c.file << " " << c.config;
    EXPECT_EQ(!shown.empty(), c.checked) << c.file << " " << c.config;
  }
}

// Suppression comments are typed into the open document, first valid, then without a reason, then
// for a rule that does not fire below it.
TEST_F(LspTest, SuppressionsAsTheGateDecidesThem) {
  client.initialize(tree.root());
  client.open(page, kPage);
  client.take();
  client.change(page, 2, "  // tessaron-ignore-next-line raw-global-io-in-component: health check\n", 4, 0, 4, 0);
  std::vector<std::string> shown = published(client.take(), page);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.back(), "3:15-3:18 2" + kSql);
  // Without a reason it covers nothing and says so.
  client.change(page, 3, "", 4, 58, 4, 71);
  shown = published(client.take(), page);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[4],
            "4:2-4:58 2 - suppression of `raw-global-io-in-component` gives no reason, so it covers nothing: "
            "write `// tessaron-ignore-next-line raw-global-io-in-component: REASON`");
  // One for a rule that does not fire on the next line.
  client.change(page, 4, "  // tessaron-ignore-next-line inline-query-in-component: x\n", 0, 0, 0, 0);
  shown = published(client.take(), page);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[4], "0:2-0:59 2 - suppression of `inline-query-in-component` matches no violation on the next line");
}

TEST_F(LspTest, BaselinedFindingsAreHintsOrHidden) {
  tree.write("web/components/Page.tsx", kPage);
  tessaron::testing::RunOutput run = tessaron::testing::run_tessaron({"."}, tree.root());
  ASSERT_EQ(run.status, 0) << run.err;
  // The baseline the gate writes for the run's report, by hand here: the
  // import and the fetch only.
  gate::Baseline baseline;
  // Lines and columns count from 1 here, so 5 and 3 are the fetch shown at 4:2. The path starts
  // with "./" because a run over "." names the file that way, and the server has to match the
  // document under that name.
  Report report;
  report.violations = {
      {"./web/components/Page.tsx", 1, 1, "banned-import-in-component", "high",
       "presentation file imports data/transport module `pg` \xE2\x80\x94 route through a service layer",
       "import { Pool } from \"pg\";"},
      {"./web/components/Page.tsx", 5, 3, "raw-global-io-in-component", "high",
       "direct `fetch(...)` in presentation file \xE2\x80\x94 wrap transport in a service/API client",
       "fetch(\"/api\");"}};
  tree.write("baseline.json", gate::render_baseline(gate::baseline_of(report.violations)));
  client.initialize(tree.root(), "{}", R"({"baselinePath":"baseline.json"})");
  client.open(page, kPage);
  // The two baselined findings keep their place and range. Their severity falls to 4, a hint, and
  // the message gets a mark; the other two are untouched.
  EXPECT_EQ(published(client.take(), page),
            (std::vector<std::string>{"0:0-0:26 4" + kImport + " (baselined)", "2:23-2:31 1" + kQuery,
                                      "3:15-3:18 2" + kSql, "4:2-4:7 4" + kFetch + " (baselined)"}));
  // The options are read from the initialize request, so hiding takes a second client.
  Client hiding;
  hiding.initialize(tree.root(), "{}", R"({"baselinePath":"baseline.json","hideBaselined":true})");
  hiding.open(page, kPage);
  EXPECT_EQ(published(hiding.take(), page), (std::vector<std::string>{"2:23-2:31 1" + kQuery, "3:15-3:18 2" + kSql}));
}

// One watched-file event is sent again after each rewrite of the configuration. The counts show
// which configuration is in force: 4 with the defaults, then 3 with the first file, still 3 while
// the file is broken, and 3 others with the last.
TEST_F(LspTest, ConfigurationChangesAndABrokenOneKeepsTheLastGood) {
  client.initialize(tree.root(), R"({"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}})");
  std::vector<JsonValue> registered = client.take("client/registerCapability");
  ASSERT_EQ(registered.size(), 1u);
  client.open(page, kPage);
  EXPECT_EQ(published(client.take(), page).size(), 4u);

  std::string config = tree.path("tessaron.json");
  // Type 1 means created. The later rewrites send it too, and the server is expected to read the
  // file again all the same.
  std::string watched = "{\"changes\":[{\"uri\":\"" + path_to_file_uri(config) + "\",\"type\":1}]}";
  tree.write("tessaron.json", R"({"query_tags":["gql"]})");
  client.notify("workspace/didChangeWatchedFiles", watched);
  // With `gql` as the one query tag, the `sql` query is no longer a finding.
  EXPECT_EQ(published(client.take(), page).size(), 3u);

  tree.write("tessaron.json", "{\"query_tags\":\n [\"gql\",]}");
  client.notify("workspace/didChangeWatchedFiles", watched);
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, page).size(), 3u);  // the last good configuration
  // The path as the server has it from the URI (on Windows, the drive letter
  // as the URI writes it).
  std::string message =
      "config parse " + *uri_to_path(path_to_file_uri(config)) + ": trailing comma at line 2 column 9";
  EXPECT_EQ(published(sent, config), std::vector<std::string>{"1:8-1:8 1 - " + message});
  size_t shown = 0;
  for (const JsonValue& m : sent) {
    if (m.find_string("method") && *m.find_string("method") == "window/showMessage") {
      ++shown;
      EXPECT_EQ(*m.find("params")->find_string("message"), "tessaron: " + message);
    }
  }
  // The message pops up once for the broken file, besides the diagnostic on it.
  EXPECT_EQ(shown, 1u);

  tree.write("tessaron.json", R"({"db_methods":["nothing"]})");
  client.notify("workspace/didChangeWatchedFiles", watched);
  sent = client.take();
  // Three again, but not the same three: the data call is gone and the `sql` query is back, since
  // the new file replaces the old configuration and `query_tags` returns to its default.
  EXPECT_EQ(published(sent, page).size(), 3u);
  // The empty list takes the parse error off the configuration file.
  EXPECT_EQ(published(sent, config), std::vector<std::string>{});
}

TEST(LspFolders, EachFolderKeepsItsOwnConfiguration) {
  FixtureTree tree;
  tree.write("a/tessaron.json", R"({"query_tags":["gql"]})");
  tree.mkdir("b");
  std::string a = tree.path("a/components/Page.tsx"), b = tree.path("b/components/Page.tsx"),
              c = tree.path("c/components/Page.tsx");
  Client client;
  // The initialize request is written by hand to name two folders, where the fixture's other tests
  // pass a single root. The second URI ends in a slash, and its documents must still be found
  // inside it.
  JsonWriter w;
  w.begin_object().key("capabilities").begin_object().end_object().key("workspaceFolders").begin_array();
  for (const char* f : {"a", "b/"}) {
    w.begin_object().key("uri").string(path_to_file_uri(tree.path(f))).key("name").string(f).end_object();
  }
  w.end_array().end_object();
  client.request(1, "initialize", w.text());
  client.notify("initialized", "{}");
  for (const std::string& path : {a, b, c}) client.open(path, kPage);
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, a).size(), 3u);  // no sql tag there
  EXPECT_EQ(published(sent, b).size(), 4u);
  // Size 0 is an empty publish; "none" would count as one entry.
  EXPECT_EQ(published(sent, c).size(), 0u);  // in no folder
  // Folders come and go.
  tree.write("c/tessaron.json", R"({"db_methods":["nothing"]})");
  client.notify("workspace/didChangeWorkspaceFolders", "{\"event\":{\"added\":[{\"uri\":\"" +
                                                           path_to_file_uri(tree.path("c")) +
                                                           "\",\"name\":\"c\"}],\"removed\":[{\"uri\":\"" +
                                                           path_to_file_uri(tree.path("a")) + "\",\"name\":\"a\"}]}}");
  sent = client.take();
  // The document is still open but its folder is gone, so its findings are cleared.
  EXPECT_EQ(published(sent, a).size(), 0u);
  EXPECT_EQ(published(sent, b).size(), 4u);
  EXPECT_EQ(published(sent, c).size(), 3u);  // no data call there
}

TEST_F(LspTest, IgnoreOnThisLineInsertsTheCommentTheGateReads) {
  struct Case {
    std::string text;
    int line;  // of the finding, 0-based
    std::string inserted;
  };
  // In the last case the brace is opened on the line above, so the fetch line starts inside an
  // expression and takes `//`, although it ends in JSX.
  const Case cases[] = {
      {kPage, 4, "  // tessaron-ignore-next-line raw-global-io-in-component: REASON\n"},
      {"export const A = () => (\n  <ul>\n    {fetch(\"/x\")}\n  </ul>\n);\n", 2,
       "    {/* tessaron-ignore-next-line raw-global-io-in-component: REASON */}\n"},
      {"export const A = () => (\n  <ul>\n    <li>{1}</li>\n    {fetch(\"/x\")}</ul>\n);\n", 3,
       "    {/* tessaron-ignore-next-line raw-global-io-in-component: REASON */}\n"},
      {"export const A = () => <ul>{\n  fetch(\"/x\")}</ul>;\n", 1,
       "  // tessaron-ignore-next-line raw-global-io-in-component: REASON\n"},
  };
  int version = 1;
  client.initialize(tree.root());
  client.take();
  // The requests start at 11, clear of id 1, which initialize uses.
  int id = 10;
  for (const Case& c : cases) {
    // The page is opened again without a close, and the version goes on rising over the cases.
    client.open(page, c.text, ++version);
    std::vector<JsonValue> sent = client.take();
    JsonValue diagnostic;
    for (const JsonValue& m : sent) {
      if (const JsonValue* p = m.find("params"); p && p->find("diagnostics")) {
        for (const JsonValue& d : p->find("diagnostics")->elements()) {
          if (*d.find_string("code") == "raw-global-io-in-component") diagnostic = d;
        }
      }
    }
    // Stays null when the fetch was not reported, and the case stops here instead of sending a
    // request without a diagnostic.
    ASSERT_TRUE(diagnostic.is_object()) << c.text;
    std::string d;
    append_json(d, diagnostic);
    client.request(
        ++id, "textDocument/codeAction",
        "{\"textDocument\":{\"uri\":\"" + path_to_file_uri(page) + "\"},\"range\":" +
            [&] {
              std::string r;
              append_json(r, *diagnostic.find("range"));
              return r;
            }() +
            ",\"context\":{\"diagnostics\":[" + d + "]}}");
    JsonValue actions = client.response(id);
    const JsonValue& action = actions.find("result")->elements().at(0);
    EXPECT_EQ(*action.find_string("title"), "Ignore on this line");
    const JsonValue& edit = action.find("edit")->find("changes")->find(path_to_file_uri(page))->elements().at(0);
    EXPECT_EQ(*edit.find_string("newText"), c.inserted) << c.text;
    EXPECT_EQ(edit.find("range")->find("start")->find_index("line"), c.line);
    // Applied, the comment covers the finding.
    client.change(page, ++version, *edit.find_string("newText"), c.line, 0, c.line, 0);
    for (const std::string& shown : published(client.take(), page)) {
      // The rule's name also appears in the warnings about a suppression that gives no reason or
      // matches nothing, so this catches a comment that was misplaced as well as a finding that is
      // still shown.
      EXPECT_EQ(shown.find("raw-global-io"), std::string::npos) << c.text << "\n" << shown;
    }
  }
}

// A client that can ask for diagnostics is not sent them as well: opening the page publishes
// nothing, and the four findings come in the answer to the request.
TEST_F(LspTest, PullDiagnosticsWhenTheClientAsks) {
  client.initialize(tree.root(), R"({"textDocument":{"diagnostic":{}}})");
  JsonValue init = client.response(1);
  EXPECT_NE(init.find("result")->find("capabilities")->find("diagnosticProvider"), nullptr);
  client.open(page, kPage);
  EXPECT_EQ(published(client.take(), page), std::vector<std::string>{"none"});
  client.request(2, "textDocument/diagnostic", "{\"textDocument\":{\"uri\":\"" + path_to_file_uri(page) + "\"}}");
  JsonValue report = client.response(2);
  EXPECT_EQ(*report.find("result")->find_string("kind"), "full");
  EXPECT_EQ(report.find("result")->find("items")->elements().size(), 4u);
}

// One server takes all the messages in order, so an answer also shows that it survived those
// before it. The shutdown refused before initialize must leave it able to start.
TEST_F(LspTest, NeverDiesOnWhatTheClientGetsWrong) {
  struct Case {
    std::string body;
    std::string answer;  // the error code and id, or "-" for no answer
  };
  // Before initialize a request is refused with -32002, the protocol's code for a server not yet
  // initialized, and a notification is dropped without an answer. A string id comes back with its
  // quotes.
  const Case before[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"textDocument/diagnostic","params":{}})", "-32002 1"},
      {R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{}})", "-"},
      {R"({"jsonrpc":"2.0","id":"a","method":"shutdown"})", "-32002 \"a\""},
  };
  // -32700 is text that is not JSON, -32600 a message that is no valid request at this point, and
  // -32601 an unknown method. The id is null where none could be read. Notifications and responses
  // get no answer, even when malformed.
  const Case after[] = {
      {"{\"jsonrpc\":", "-32700 null"},
      {"[1,2]", "-32600 null"},
      {R"({"jsonrpc":"2.0","id":{},"method":"x"})", "-32600 null"},
      {R"({"jsonrpc":"2.0","id":4})", "-32600 4"},
      {R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{}})", "-32601 5"},
      {R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})", "-"},
      {R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{}})", "-"},
      {R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":7}})", "-"},
      {R"({"jsonrpc":"2.0","id":6,"method":"textDocument/codeAction","params":null})", "result 6"},
      {R"({"jsonrpc":"2.0","id":7,"method":"initialize","params":{}})", "-32600 7"},
      {R"({"jsonrpc":"2.0","id":8,"result":null})", "-"},
  };
  // Sends the text as it is, since most of the bodies could not be built by the client's own
  // calls, and puts the first answer into one string, such as "-32601 5".
  auto answer_of = [&](const std::string& body) {
    client.raw(body);
    for (const JsonValue& m : client.take()) {
      if (m.find("method")) continue;  // log messages
      std::string id;
      append_json(id, *m.find("id"));
      if (const JsonValue* e = m.find("error")) return e->find("code")->text() + " " + id;
      return "result " + id;
    }
    return std::string("-");
  };
  for (const Case& c : before) EXPECT_EQ(answer_of(c.body), c.answer) << c.body;
  client.initialize(tree.root());
  client.take();
  for (const Case& c : after) EXPECT_EQ(answer_of(c.body), c.answer) << c.body;
  EXPECT_EQ(answer_of(R"({"jsonrpc":"2.0","id":9,"method":"shutdown"})"), "result 9");
  // After shutdown a further request is refused, and the server waits for exit.
  EXPECT_EQ(answer_of(R"({"jsonrpc":"2.0","id":10,"method":"shutdown"})"), "-32600 10");
  EXPECT_FALSE(client.server().exited());
  client.notify("exit", "{}");
  EXPECT_TRUE(client.server().exited());
  // The status is 0 because shutdown came before exit; the protocol asks for 1 otherwise.
  EXPECT_EQ(client.server().exit_status(), 0);
}

// A document that cannot be checked shows an empty list, and the edit after the opening must not
// log the reason a second time.
TEST_F(LspTest, OversizedAndUnparsableDocumentsGetNothingAndOneLogLine) {
  client.initialize(tree.root());
  // Takes the answer to initialize out of the way. It has no method, and the loop below reads the
  // method of each message without a check.
  client.take();
  struct Case {
    std::string text;
    std::string logged;
  };
  // The spaces alone are one byte over the limit, so the call after them is never reported. The
  // second text is small but does not parse, and the inserted space does not mend it.
  const Case cases[] = {
      {std::string(kMaxDocumentBytes + 1, ' ') + "fetch()", "is larger than 8 MiB"},
      {"fetch(;\n", "the parser gave up"},
  };
  for (const Case& c : cases) {
    client.open(page, c.text);
    client.change(page, 2, " ", 0, 0, 0, 0);
    std::vector<JsonValue> sent = client.take();
    EXPECT_EQ(published(sent, page), std::vector<std::string>{});
    size_t logs = 0;
    for (const JsonValue& m : sent) {
      if (*m.find_string("method") != "window/logMessage") continue;
      ++logs;
      EXPECT_NE(m.find("params")->find_string("message")->find(c.logged), std::string::npos);
    }
    EXPECT_EQ(logs, 1u) << c.logged;
    // Closing ends this document's state before the same path is opened with the next text; the
    // publish that clears it is then thrown away.
    client.notify("textDocument/didClose", "{\"textDocument\":{\"uri\":\"" + path_to_file_uri(page) + "\"}}");
    client.take();
  }
}

}  // namespace
}  // namespace tessaron::lsp::testing
