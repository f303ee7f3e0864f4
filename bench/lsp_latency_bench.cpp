// Latency of the language server from didChange to publishDiagnostics on a
// 2,000-line .tsx, and its resident memory as edits pile up. The server is
// driven in process through Server::handle, the function the stdio loop
// calls for each message; the diagnostics go out before handle returns, so
// the time of one handle call is the time the client waits.
//
// The baseline, measured in the same run: the checker's own scan of the same
// text (FileScanner::scan), the floor that a check from the editor cannot go
// below.
//
//   build/lsp_latency_bench [EDITS]   (default 1000)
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
#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/scan_file.h"
#include "lsp/server.h"
#include "lsp/uri.h"

namespace {

using Clock = std::chrono::steady_clock;

// 2,000 lines of components. Dense: three findings in every component
// (375 in all), a worst case for the size of what is sent; sparse: the
// findings of the first component only, as real files have them.
std::string big_component(bool dense) {
  std::string out = "import React, { useState } from \"react\";\nimport axios from \"axios\";\n";
  int line = 2;
  for (int i = 0; line < 2000; ++i) {
    out += "export function Row" + std::to_string(i) + "({ item }: { item: Item }) {\n";
    out += "  const [open, setOpen] = useState(false);\n";
    out += "  const label = `row ${item.id} \xC3\xA9`;\n";
    out += "  async function load() {\n";
    out += i == 0 || dense ? "    const res = await fetch(\"/api/items/\" + item.id);\n"
                           : "    const res = await api.get(item.id);\n";
    out += "    return res.json();\n";
    out += "  }\n";
    out += i == 0 || dense ? "  const rows = db.query(\"select * from t where id = $1\", [item.id]);\n"
                           : "  const rows = useRows(item.id);\n";
    out += "  return (\n";
    out += "    <li className=\"row\" onClick={() => setOpen(!open)}>\n";
    out += "      <span>{label}</span>\n";
    out += "      {open && <Details item={item} rows={rows} />}\n";
    out += "    </li>\n";
    out += "  );\n";
    out += "}\n\n";
    line += 16;
  }
  return out;
}

long rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

std::string change_message(const std::string& uri, int version, bool insert) {
  tessaron::JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("method").string("textDocument/didChange");
  w.key("params").begin_object().key("textDocument").begin_object().key("uri").string(uri);
  w.key("version").number(version).end_object();
  w.key("contentChanges").begin_array().begin_object().key("range").begin_object();
  int line = 1000;
  w.key("start").begin_object().key("line").number(line).key("character").number(2).end_object();
  w.key("end").begin_object().key("line").number(line).key("character").number(insert ? 2 : 3).end_object();
  w.end_object().key("text").string(insert ? "x" : "").end_object().end_array().end_object().end_object();
  return w.take();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int run(const char* name, bool dense, int edits) {
  char dir_template[] = "/tmp/tessaron-lsp-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  std::string root = dir_template;
  std::string file = root + "/components/Big.tsx";
  ::mkdir((root + "/components").c_str(), 0700);
  std::string text = big_component(dense);
  { std::ofstream(file) << text; }

  size_t published = 0;
  tessaron::lsp::Server server([&](std::string_view body) {
    if (body.find("publishDiagnostics") != std::string_view::npos) ++published;
  });
  tessaron::JsonWriter init;
  init.begin_object().key("jsonrpc").string("2.0").key("id").number(1).key("method").string("initialize");
  init.key("params").begin_object().key("capabilities").begin_object().end_object();
  init.key("workspaceFolders").begin_array().begin_object().key("uri").string(tessaron::lsp::path_to_file_uri(root));
  init.key("name").string("bench").end_object().end_array().end_object().end_object();
  server.handle(init.text());
  server.handle(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
  std::string uri = tessaron::lsp::path_to_file_uri(file);
  tessaron::JsonWriter open;
  open.begin_object().key("jsonrpc").string("2.0").key("method").string("textDocument/didOpen");
  open.key("params").begin_object().key("textDocument").begin_object().key("uri").string(uri);
  open.key("languageId").string("typescriptreact").key("version").number(1).key("text").string(text);
  open.end_object().end_object().end_object();
  server.handle(open.text());

  // The baseline: the checker's scan of the same text.
  tessaron::ScanRules rules = tessaron::build_scan_rules(tessaron::builtin_config()).value();
  tessaron::FileScanner scanner(rules);
  std::vector<double> scan_times;
  std::vector<tessaron::FileFindings> violations;
  uint64_t scanned = 0;
  for (int i = 0; i < edits; ++i) {
    violations.clear();
    Clock::time_point t0 = Clock::now();
    scanner.scan("./components/Big.tsx", text, violations, scanned);
    scan_times.push_back(ms(Clock::now() - t0));
  }

  std::vector<double> times;
  long rss_after_10 = 0;
  int version = 1;
  size_t before = published;
  for (int i = 0; i < edits; ++i) {
    std::string message = change_message(uri, ++version, i % 2 == 0);
    Clock::time_point t0 = Clock::now();
    server.handle(message);
    times.push_back(ms(Clock::now() - t0));
    if (i + 1 == 10) rss_after_10 = rss_kib();
  }
  if (published - before != static_cast<size_t>(edits)) {
    std::fprintf(stderr, "expected one publishDiagnostics per edit\n");
    return 1;
  }
  // Memory after ten times as many edits again.
  for (int i = edits; i < 10000; ++i) server.handle(change_message(uri, ++version, i % 2 == 0));
  long rss_after_many = rss_kib();

  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  double m = median(times), worst = *std::max_element(times.begin(), times.end());
  double base = median(scan_times);
  std::printf("lsp didChange -> publishDiagnostics, 2,000-line .tsx, %s (%zu bytes, %zu findings), %d edits\n", name,
              text.size(), violations.size(), edits);
  std::printf("  median %.3f ms, worst %.3f ms\n", m, worst);
  std::printf(
      "  checker's scan of the same text (baseline): median %.3f ms, worst %.3f ms; server median = %.2fx "
      "baseline\n",
      base, *std::max_element(scan_times.begin(), scan_times.end()), m / base);
  std::printf("  RSS after 10 edits: %ld KiB; after 10,000 edits: %ld KiB (%+ld KiB)\n", rss_after_10, rss_after_many,
              rss_after_many - rss_after_10);
  std::remove(file.c_str());
  ::rmdir((root + "/components").c_str());
  ::rmdir(root.c_str());
  return 0;
}

int main(int argc, char** argv) {
  int edits = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
  return run("sparse", false, edits) | run("dense", true, edits);
}
