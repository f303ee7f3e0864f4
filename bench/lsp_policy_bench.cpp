// The cost of a policy file to the language server: didChange to
// publishDiagnostics on a 1,000-line .tsx whose components fetch in a
// server function and in the component, with tessaron-gate.json
// {"type_imports": "allow", "server_code": "exempt"} in the workspace
// folder, as a ratio of the same server without one. Both servers run in
// process and take their edits in turn, so a change of load hits them
// alike; the ratio is of the medians.
//
//   build/lsp_policy_bench [EDITS]   (default 1000)
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "lsp/server.h"
#include "lsp/uri.h"

namespace {

using Clock = std::chrono::steady_clock;

// Route modules: each component has a loader that queries and a body
// that fetches, so half the findings are set aside.
std::string route_file() {
  // Two import lines, then nine lines a round. A round takes 285 bytes plus the number four times,
  // so the loop passes 40,000 bytes after 136 rounds and the module ends up with a little over
  // 1,200 lines.
  std::string out = "import type { User } from \"@prisma/client\";\nimport { useState } from \"react\";\n";
  for (int i = 0; out.size() < 40000; ++i) {
    std::string n = std::to_string(i);
    out += "export async function getServerSideProps" + n + "() {\n  const rows = await db.query(\"select " + n +
           "\");\n  return { props: { rows } };\n}\n";
    out += "export function View" + n + "({ id }: { id: string }) {\n  const [v, setV] = useState(0);\n  fetch(`/api/" +
           n + "/${id}`).then(() => setV(v + 1));\n  return <div title={id}>{v}</div>;\n}\n";
  }
  out += "export async function loader() {\n  return db.query(\"select 1\");\n}\n";
  // Renders View0, which the first round of the loop has defined.
  out += "export default function Page() {\n  return <View0 id=\"x\" />;\n}\n";
  return out;
}

// Builds the message as text, so that edit can prepare it outside the timed part. The version must
// grow from one edit of a document to the next, as the protocol requires.
std::string change_message(const std::string& uri, int version, bool insert) {
  tessaron::JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("method").string("textDocument/didChange");
  w.key("params").begin_object().key("textDocument").begin_object().key("uri").string(uri);
  w.key("version").number(version).end_object();
  w.key("contentChanges").begin_array().begin_object().key("range").begin_object();
  w.key("start").begin_object().key("line").number(500).key("character").number(2).end_object();
  w.key("end").begin_object().key("line").number(500).key("character").number(insert ? 2 : 3).end_object();
  w.end_object().key("text").string(insert ? "x" : "").end_object().end_array().end_object().end_object();
  return w.take();
}

// One in-process server with a temporary workspace folder of its own, so the policy file of one
// session cannot reach the other. The constructor brings the server to the point where the
// document is open, and edit then times single changes. The server's callback holds this, so a
// Session has to stay where it was built.
struct Session {
  std::string root, file, uri;
  size_t published = 0;
  tessaron::lsp::Server server;
  int version = 1;

  Session(const std::string& text, bool policy)
      : server([this](std::string_view body) {
          // Counts by searching the outgoing text, and this search falls within the timed call in
          // both sessions. Diagnostics sent for didOpen are counted as well as those for edits.
          if (body.find("publishDiagnostics") != std::string_view::npos) ++published;
        }) {
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    char dir_template[] = "/tmp/tessaron-lsp-policy-bench-XXXXXX";
    if (mkdtemp(dir_template) != nullptr) root = dir_template;
    ::mkdir((root + "/app").c_str(), 0700);
    ::mkdir((root + "/app/routes").c_str(), 0700);
    file = root + "/app/routes/view.tsx";
    { std::ofstream(file) << text; }
    // Written before initialize, so the policy is in the folder by the time the server hears of
    // it. The temporary stream flushes and closes at the end of the statement.
    if (policy)
      std::ofstream(root + "/tessaron-gate.json") << "{\"type_imports\": \"allow\", \"server_code\": \"exempt\"}\n";
    tessaron::JsonWriter init;
    init.begin_object().key("jsonrpc").string("2.0").key("id").number(1).key("method").string("initialize");
    init.key("params").begin_object().key("capabilities").begin_object().end_object();
    init.key("workspaceFolders").begin_array().begin_object().key("uri").string(tessaron::lsp::path_to_file_uri(root));
    init.key("name").string("bench").end_object().end_array().end_object().end_object();
    server.handle(init.text());
    server.handle(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    // Kept for edit: each didChange must name the document by the same URI that didOpen gives
    // here.
    uri = tessaron::lsp::path_to_file_uri(file);
    tessaron::JsonWriter open;
    open.begin_object().key("jsonrpc").string("2.0").key("method").string("textDocument/didOpen");
    open.key("params").begin_object().key("textDocument").begin_object().key("uri").string(uri);
    // Version 1 matches the member version, which edit raises before use, so the first change
    // carries 2.
    open.key("languageId").string("typescriptreact").key("version").number(1).key("text").string(text);
    open.end_object().end_object().end_object();
    server.handle(open.text());
  }
  // rmdir removes only empty directories, hence files first and then folders from the innermost
  // out. In the session without a policy, removing tessaron-gate.json simply fails and changes
  // nothing.
  ~Session() {
    std::remove(file.c_str());
    std::remove((root + "/tessaron-gate.json").c_str());
    ::rmdir((root + "/app/routes").c_str());
    ::rmdir((root + "/app").c_str());
    ::rmdir(root.c_str());
  }
  // Returns the milliseconds spent in handle. The clock stops when handle returns, so the figure
  // covers publishing only as far as the server does it within that call.
  double edit(bool insert) {
    std::string message = change_message(uri, ++version, insert);
    Clock::time_point t0 = Clock::now();
    server.handle(message);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
};

// Takes a copy, so the caller's order survives the sort. An even count gives the upper of the two
// middle values: index 5 of 10. The vector must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so that also ends up as 10 edits; the lower bound
  // keeps median from seeing an empty vector.
  const int edits = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
  const std::string text = route_file();
  Session plain(text, false), policy(text, true);
  std::vector<double> plain_times, policy_times;
  for (int i = 0; i < edits; ++i) {
    plain_times.push_back(plain.edit(i % 2 == 0));
    policy_times.push_back(policy.edit(i % 2 == 0));
  }
  // A server that skipped publishing would look fast, so the medians count only if both sessions
  // published equally often and at least once per edit: 1,000 edits need 1,000 or more in each.
  if (plain.published != policy.published || plain.published < static_cast<size_t>(edits)) {
    std::fprintf(stderr, "expected one publishDiagnostics per edit in each session\n");
    return 1;
  }
  const double p = median(plain_times), q = median(policy_times);
  std::printf("lsp didChange -> publishDiagnostics, route module of %zu bytes, %d edits each\n", text.size(), edits);
  std::printf("  without a policy: median %.3f ms; with tessaron-gate.json: median %.3f ms (%.2fx)\n", p, q, q / p);
  return 0;
}
