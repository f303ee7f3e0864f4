// The language server under what a client may send that no editor should:
// numbers out of the protocol's range, halves of surrogate pairs, large
// baselines, and floods of edits, files and folders.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "e2e/harness.h"
#include "gate/baseline.h"
#include "lsp/edit_buffer.h"
#include "lsp/position.h"
#include "lsp/server.h"
#include "lsp_client.h"
#include "report/report.h"

namespace tessaron::lsp::testing {
namespace {

using tessaron::testing::FixtureTree;

// Feeds the server odd versions, split surrogates, a huge baseline, links, CR line ends and
// floods, then checks what it publishes or how much work it did. Most tests go through Client,
// whose take() empties the queue, so a take() before the step under test keeps earlier output out
// of the result. The work tests compare WorkCounts from before and after a step. EditBuffer is run
// against a plain model instead. The constant is what follows the severity digit in a described
// fetch finding, hence its leading space.
const std::string kFetch =
    " raw-global-io-in-component direct `fetch(...)` in presentation file \xE2\x80\x94 wrap transport in a "
    "service/API client";

class LspHostileTest : public ::testing::Test {
 protected:
  // Declared before `page`, whose initializer calls tree.path(); members are initialized in
  // declaration order, so swapping them would use the tree before it exists.
  FixtureTree tree;
  std::string page = tree.path("web/components/Page.tsx");
  Client client;

  std::string uri() const { return path_to_file_uri(page); }

  // The version of the last publishDiagnostics for the page.
  static std::string published_version(const std::vector<JsonValue>& sent) {
    std::string out = "none";
    for (const JsonValue& m : sent) {
      const std::string* method = m.find_string("method");
      if (method == nullptr || *method != "textDocument/publishDiagnostics") continue;
      if (const JsonValue* v = m.find("params")->find("version")) out = v->text();
    }
    return out;
  }
};

TEST_F(LspHostileTest, VersionsOutsideTheProtocolsIntegerAreNotTaken) {
  client.initialize(tree.root());
  // Drops the initialize response: it has no method, and the log count below dereferences the
  // method of each message left.
  client.take();
  client.raw(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri() +
             R"(","languageId":"typescriptreact","version":1e300,"text":"fetch(1);\n"}}})");
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published_version(sent), "0");
  size_t logs = 0;
  for (const JsonValue& m : sent) logs += *m.find_string("method") == "window/logMessage";
  EXPECT_EQ(logs, 1u);
  struct Case {
    std::string version;
    std::string published;
  };
  // The cases share one document, so order matters: a refused version leaves the last accepted one
  // in place. 7 is taken and then survives -1e300, 2147483648 (one past the 32-bit maximum) and
  // 1.5. -2147483648 is taken although it is below 7, so versions need not rise. The quoted 8 is a
  // string, not a number, and leaves 2147483647.
  const Case cases[] = {
      {"7", "7"},
      {"-1e300", "7"},
      {"2147483648", "7"},
      {"1.5", "7"},
      {"-2147483648", "-2147483648"},
      {"2147483647", "2147483647"},
      {"\"8\"", "2147483647"},
  };
  for (const Case& c : cases) {
    client.raw(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" + uri() +
               R"(","version":)" + c.version + R"(},"contentChanges":[{"text":"fetch(2);\n"}]}})");
    // A refused version does not stop the check: diagnostics are still published, under the
    // version kept.
    EXPECT_EQ(published_version(client.take()), c.published) << c.version;
  }
}

TEST_F(LspHostileTest, HalfASurrogatePairIsTakenAsOneReplacementUnit) {
  client.initialize(tree.root());
  client.open(page, "const s = \"\";\n");
  client.take();
  // The editor inserts an emoji one half at a time; its line is then 15
  // UTF-16 units long, and so is the server's.
  auto insert = [&](int character, const std::string& json_text) {
    client.raw(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" + uri() +
               R"(","version":2},"contentChanges":[{"range":{"start":{"line":0,"character":)" +
               std::to_string(character) + R"(},"end":{"line":0,"character":)" + std::to_string(character) +
               R"(}},"text":")" + json_text + R"("}]}})");
  };
  // The doubled backslash leaves a JSON escape in the message, which is how half a pair can
  // travel. The line starts at 13 units, with column 11 between the quotes. Each half adds one
  // unit, giving 14 and then 15, so the last insert lands at the line's end: a space at 15 and
  // `fetch` from 16 to 21. A half counted as no unit or as two would move that range.
  insert(11, "\\ud83d");
  insert(12, "\\ude00");
  insert(15, " fetch(1);");
  std::vector<JsonValue> sent = client.take();
  for (const JsonValue& m : sent) EXPECT_EQ(m.find("error"), nullptr);
  EXPECT_EQ(published(sent, page), std::vector<std::string>{"0:16-0:21 1" + kFetch});
}

TEST_F(LspHostileTest, ReadsEveryBaselineTheGateReads) {
  // Past the configuration's 16 MiB, well within the gate's cap.
  std::vector<Violation> violations = {
      {"web/components/Page.tsx", 1, 1, "raw-global-io-in-component", "high",
       "direct `fetch(...)` in presentation file \xE2\x80\x94 wrap transport in a service/API client", "fetch(1);"},
      {"web/components/Other.tsx", 1, 1, "r", "high", "m", std::string(size_t{17} << 20, 'x')}};
  // The second entry is there for its size: 17 << 20 is 17,825,792 bytes of text. The first
  // matches the open page's finding, which shows up as baselined only if the file was accepted.
  tree.write("baseline.json", gate::render_baseline(gate::baseline_of(violations)));
  client.initialize(tree.root(), "{}", R"({"baselinePath":"baseline.json"})");
  client.open(page, "fetch(1);\n");
  std::vector<JsonValue> sent = client.take();
  EXPECT_EQ(published(sent, page), std::vector<std::string>{"0:0-0:5 4" + kFetch + " (baselined)"});
  // published() gives "none" when no message named the path and an empty list when one did without
  // findings. Here nothing may be said about the baseline file at all.
  EXPECT_EQ(published(sent, tree.path("baseline.json")), std::vector<std::string>{"none"});
}

TEST(LspWork, WatchedFileChangesCheckOnlyWhatTheyTouchOnceARun) {
  FixtureTree tree;
  tree.write("a/tessaron.json", "{}");
  tree.mkdir("b");
  Client client;
  JsonWriter w;
  w.begin_object().key("capabilities").begin_object().end_object().key("workspaceFolders").begin_array();
  for (const char* f : {"a", "b"}) {
    w.begin_object().key("uri").string(path_to_file_uri(tree.path(f))).key("name").string(f).end_object();
  }
  w.end_array().end_object();
  client.request(1, "initialize", w.text());
  constexpr int kDocuments = 200;
  for (int i = 0; i < kDocuments; ++i) {
    // Odd numbers go to a and even ones to b, 100 documents each, which is the kDocuments / 2
    // expected below.
    client.open(tree.path(std::string(i % 2 ? "a" : "b") + "/components/P" + std::to_string(i) + ".tsx"),
                "fetch(1);\n");
  }
  client.take();
  auto event = [&](const std::string& file) {
    return "{\"jsonrpc\":\"2.0\",\"method\":\"workspace/didChangeWatchedFiles\",\"params\":{\"changes\":[{\"uri\":\"" +
           path_to_file_uri(tree.path(file)) + "\",\"type\":2}]}}";
  };
  Server::WorkCounts before = client.server().work();
  // A hundred changes of a's configuration in a row: a read once, its
  // documents checked once.
  tree.write("a/tessaron.json", R"({"db_methods":["nothing"]})");
  // burst() lets the server idle only after the hundredth event, so the work has to be merged: one
  // load and 100 publishes, where acting on each event alone would give 100 loads and 10,000
  // publishes.
  client.burst(std::vector<std::string>(100, event("a/tessaron.json")));
  EXPECT_EQ(client.server().work().folder_loads - before.folder_loads, 1u);
  EXPECT_EQ(client.server().work().publishes - before.publishes, uint64_t{kDocuments / 2});
  EXPECT_EQ(published(client.take(), tree.path("a/components/P1.tsx")).size(), 1u);
  // A file that is neither configuration nor baseline reads nothing.
  before = client.server().work();
  client.burst({event("a/components/P1.tsx"), event("b/other.json")});
  EXPECT_EQ(client.server().work().folder_loads, before.folder_loads);
  EXPECT_EQ(client.server().work().publishes, before.publishes);
  // b's fallback configuration appearing reads b alone.
  tree.write("b/tessaron.json", R"({"db_methods":["nothing"]})");
  client.raw(event("b/tessaron.json"));
  EXPECT_EQ(client.server().work().folder_loads - before.folder_loads, 1u);
  EXPECT_EQ(client.server().work().publishes - before.publishes, uint64_t{kDocuments / 2});
}

TEST(LspWork, FoldersAddedOneAtATimeReadOnlyThemselves) {
  FixtureTree tree;
  Client client;
  client.initialize(tree.root() + "/f0");
  client.open(tree.path("f0/components/P.tsx"), "fetch(1);\n");
  client.take();
  constexpr uint64_t kFolders = 300;
  Server::WorkCounts before = client.server().work();
  for (uint64_t i = 1; i <= kFolders; ++i) {
    JsonWriter w;
    w.begin_object().key("event").begin_object().key("added").begin_array().begin_object();
    w.key("uri").string(path_to_file_uri(tree.root() + "/f" + std::to_string(i))).key("name").string("f");
    w.end_object().end_array().key("removed").begin_array().end_array().end_object().end_object();
    client.notify("workspace/didChangeWorkspaceFolders", w.text());
  }
  // One load for each added folder. Rereading the whole list each time would cost 2 + 3 + ... +
  // 301 = 45,450 loads.
  EXPECT_EQ(client.server().work().folder_loads - before.folder_loads, kFolders);
  EXPECT_EQ(client.server().work().publishes, before.publishes);
}

TEST(LspSelection, ALinkIsNotCheckedAsTheWalkDoesNotReadThroughIt) {
  FixtureTree tree;
  tree.write("outside/Page.tsx", "fetch(1);\n");
  tree.write("web/components/Real.tsx", "fetch(1);\n");
  // (Windows lets few processes make links.)
  if (!tree.symlink_if_possible("../../outside/Page.tsx", "web/components/Out.tsx")) {
    GTEST_SKIP() << "this process may not make symbolic links";
  }
  tree.symlink("Real.tsx", "web/components/In.tsx");
  tree.mkdir("app/components");
  // The three links cover a target outside the roots, a sibling inside them, and a link that is
  // itself named as a root.
  tree.symlink("../../web/components/Real.tsx", "app/components/Link.tsx");
  tessaron::testing::RunOutput run = tessaron::testing::run_tessaron({"web", "app/components/Link.tsx"}, tree.root());
  EXPECT_EQ(run.out.find("Out.tsx"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("In.tsx"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Link.tsx"), std::string::npos) << run.out;
  // Guards the three checks above, which an empty output would also pass.
  EXPECT_NE(run.out.find("web/components/Real.tsx"), std::string::npos) << run.out;
  Client client;
  client.initialize(tree.root(), "{}", R"({"roots":["web","app/components/Link.tsx"]})");
  for (const char* file : {"web/components/Out.tsx", "web/components/In.tsx", "app/components/Link.tsx"}) {
    client.open(tree.path(file), "fetch(1);\n");
    // An empty list, not "none": the server has to publish for the link and report nothing, though
    // the same text gives one finding in Real.tsx below.
    EXPECT_EQ(published(client.take(), tree.path(file)), std::vector<std::string>{}) << file;
  }
  client.open(tree.path("web/components/Real.tsx"), "fetch(1);\n");
  EXPECT_EQ(published(client.take(), tree.path("web/components/Real.tsx")).size(), 1u);
}

TEST_F(LspHostileTest, CrLineEndsTheSuppressionNoteAndTheQuickFixFollowTheCheckersLines) {
  client.initialize(tree.root());
  client.take();
  // The note stands on the comment, on the editor's line 1.
  client.open(page, "const a = 1;\r// tessaron-ignore-next-line raw-global-io-in-component: why\rfetch(1);\r");
  EXPECT_EQ(published(client.take(), page),
            (std::vector<std::string>{
                "2:0-2:5 1" + kFetch,
                "1:0-1:60 2 - suppression of `raw-global-io-in-component` matches no violation on the next line"}));
  // The quick fix ends its comment with an LF, the one line end that
  // counts, and so covers the finding.
  const std::string text = "const a = 1;\rfetch(1);\r";
  client.change(page, 2, text);
  client.take();
  client.request(
      9, "textDocument/codeAction",
      "{\"textDocument\":{\"uri\":\"" + uri() +
          "\"},\"range\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":1,\"character\":5}},"
          "\"context\":{\"diagnostics\":[{\"range\":{\"start\":{\"line\":1,\"character\":0},\"end\":{"
          "\"line\":1,\"character\":5}},\"code\":\"raw-global-io-in-component\",\"source\":\"tessaron\"}]}}");
  JsonValue actions = client.response(9);
  const JsonValue& edit =
      actions.find("result")->elements().at(0).find("edit")->find("changes")->find(uri())->elements().at(0);
  EXPECT_EQ(*edit.find_string("newText"), "// tessaron-ignore-next-line raw-global-io-in-component: \n");
  // The reason is the user's to write, after the colon.
  client.change(page, 3, "// tessaron-ignore-next-line raw-global-io-in-component: legacy ping\n", 1, 0, 1, 0);
  // The empty range at 1:0 put the comment just above the call. Because it ends in LF this time,
  // both the finding and the note about an unmatched suppression are gone.
  EXPECT_EQ(published(client.take(), page), std::vector<std::string>{});
}

// The edit as one whole-text LineMap places it, for comparison.
bool replace_by_line_map(std::string& text, Position start, Position end, std::string_view with,
                         PositionEncoding encoding) {
  LineMap map(text);
  // Both offsets come from the text before the edit, which is what the map describes. An end
  // before the start is refused and changes nothing.
  size_t from = map.offset(start, encoding), to = map.offset(end, encoding);
  if (to < from) return false;
  text.replace(from, to - from, with);
  return true;
}

TEST(EditBuffer, PlacesEditsAsLineMapDoes) {
  // Line breaks of every kind, split and joined by the edits; characters
  // of one to four bytes.
  const std::string pieces[] = {"\n", "\r", "\r\n", "a", "bc", "\xC3\xA9", "\xF0\x9F\x98\x80", "", "x\r", "\ny"};
  std::mt19937 random(29);
  for (PositionEncoding encoding : {PositionEncoding::kUtf8, PositionEncoding::kUtf16}) {
    for (int run = 0; run < 200; ++run) {
      std::string expected;
      for (int i = 0; i < 12; ++i) expected += pieces[random() % std::size(pieces)];
      EditBuffer buffer(expected);
      for (int edit = 0; edit < 20; ++edit) {
        // Lines up to 7 and characters up to 5 are drawn without regard to the text, so positions
        // can lie past a line or past the end, and an end can precede its start.
        Position start{static_cast<uint32_t>(random() % 8), static_cast<uint32_t>(random() % 6)};
        Position end{static_cast<uint32_t>(random() % 8), static_cast<uint32_t>(random() % 6)};
        const std::string& with = pieces[random() % std::size(pieces)];
        bool ok = replace_by_line_map(expected, start, end, with, encoding);
        EXPECT_EQ(buffer.replace(start, end, with, encoding), ok);
      }
      EXPECT_EQ(buffer.take(), expected) << run;
    }
  }
}

TEST(LspWork, ARunOfEditsCostsTheTextOnce) {
  FixtureTree tree;
  std::string page = tree.path("web/components/Page.tsx");
  Client client;
  client.initialize(tree.root());
  // 1.1 MB of lines, then one didChange of 20,000 edits down the text and
  // one of 20,000 up it.
  std::string line = "const value = compute(" + std::string(40, 'x') + ");\n";
  constexpr uint32_t kLines = 20000;
  std::string text;
  for (uint32_t i = 0; i < kLines; ++i) text += line;
  client.open(page, text);
  client.take();
  for (bool down : {true, false}) {
    JsonWriter w;
    w.begin_object().key("textDocument").begin_object().key("uri").string(path_to_file_uri(page));
    w.key("version").number(2).end_object().key("contentChanges").begin_array();
    for (uint32_t i = 0; i < kLines; ++i) {
      uint32_t l = down ? i : kLines - 1 - i;
      w.begin_object().key("range").begin_object();
      // Characters 6 to 11 are the word after `const `. `total` and `value` both have five
      // letters, so columns and text.size() hold throughout and the second pass undoes the first.
      w.key("start").begin_object().key("line").number(l).key("character").number(6).end_object();
      w.key("end").begin_object().key("line").number(l).key("character").number(11).end_object();
      w.end_object().key("text").string(down ? "total" : "value").end_object();
    }
    w.end_array().end_object();
    Server::WorkCounts before = client.server().work();
    client.notify("textDocument/didChange", w.text());
    // A line is 22 + 40 + 3 = 65 bytes and the text 1,300,000, so the limit is 3,900,000. Shifting
    // the rest of the text for each edit would move some 13 billion bytes over 20,000 edits.
    EXPECT_LE(client.server().work().edit_moves - before.edit_moves, 3 * text.size()) << down;
  }
  // Down then up: the text is back as it was, so only the last edit shows.
  client.change(page, 4, "", kLines, 0, kLines, 0);
  EXPECT_EQ(published(client.take(), page), std::vector<std::string>{});
}

TEST(LspWork, QuickFixesForEveryFindingParseTheDocumentOnce) {
  FixtureTree tree;
  std::string page = tree.path("web/components/Page.tsx");
  Client client;
  client.initialize(tree.root());
  constexpr size_t kFindings = 500;
  std::string text;
  for (size_t i = 0; i < kFindings; ++i) text += "fetch(1);\n";
  client.open(page, text);
  std::string diagnostics;
  for (const JsonValue& m : client.take("textDocument/publishDiagnostics")) {
    for (const JsonValue& d : m.find("params")->find("diagnostics")->elements()) {
      if (!diagnostics.empty()) diagnostics += ',';
      append_json(diagnostics, d);
    }
  }
  uint64_t before = client.server().work().fix_parses;
  // The range is an empty spot at the top while the diagnostics cover 500 lines, so the fixes have
  // to follow the list in the context.
  client.request(7, "textDocument/codeAction",
                 "{\"textDocument\":{\"uri\":\"" + path_to_file_uri(page) +
                     "\"},\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,"
                     "\"character\":0}},\"context\":{\"diagnostics\":[" +
                     diagnostics + "]}}");
  JsonValue actions = client.response(7);
  EXPECT_EQ(actions.find("result")->elements().size(), kFindings);
  // Parsing once for each finding would add 500 here.
  EXPECT_EQ(client.server().work().fix_parses - before, 1u);
}

}  // namespace
}  // namespace tessaron::lsp::testing
