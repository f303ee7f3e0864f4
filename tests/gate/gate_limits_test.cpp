// The gate at the edges of what it reads and writes: a baseline it writes
// is always one it can read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gate/baseline.h"
#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

std::string report_with_snippet(const std::string& file, const std::string& snippet) {
  return "{\"violations\":[{\"file\":\"" + file +
         "\",\"line\":1,\"col\":1,\"rule\":\"r\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":\"" + snippet +
         "\"}],\"scanned\":1,\"errors\":[]}\n";
}

TEST(GateLimits, UpdateBaselineWritesNoBaselineTooLargeToRead) {
  FixtureTree tree;
  // Three shards, each well within what a report may be, whose baseline
  // together would pass the cap.
  const std::string snippet(gate::kMaxBaselineBytes / 3 + 1024, 'x');
  for (const char* name : {"a", "b", "c"}) {
    tree.write(std::string(name) + ".json", report_with_snippet(std::string(name) + ".tsx", snippet));
  }
  RunOutput r = run_gate({"--update-baseline", "baseline.json", "a.json", "b.json", "c.json"}, tree.root());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("tessaron-gate: baseline baseline.json not written: it would take "), 0u) << r.err;
  EXPECT_NE(r.err.find(" bytes, more than the 256 MiB a baseline may have\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(tree.path("baseline.json")));
  // One shard's baseline fits, and reads back.
  RunOutput one = run_gate({"--update-baseline", "baseline.json", "a.json"}, tree.root());
  ASSERT_EQ(one.status, 0) << one.err;
  RunOutput again = run_gate({"--baseline", "baseline.json", "a.json"}, tree.root());
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST(GateLimits, ReadsAReportPastTheInputCapFromAFileAndAPipe) {
  // A minified bundle's one line, found three times: 258 MiB of report,
  // whose three snippets are one text once read.
  FixtureTree tree;
  const std::string line(size_t{86} << 20, 'x');
  std::string report = "{\"violations\":[";
  for (int col : {1, 2, 3}) {
    if (col > 1) report += ',';
    report += "{\"file\":\"web/components/b.min.js\",\"line\":1,\"col\":" + std::to_string(col) +
              ",\"rule\":\"r\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":\"" + line + "\"}";
  }
  report += "],\"scanned\":1,\"errors\":[]}\n";
  ASSERT_GT(report.size(), gate::kMaxBaselineBytes);
  tree.write("report.json", report);
  const std::string tail = "1 file scanned, 3 violations: 3 new\n  r: 3 (3 new)\ngate failed: 3 new violations\n";
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped);
    RunOutput r = piped ? run_gate({"-"}, tree.root(), report) : run_gate({"report.json"}, tree.root());
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.err, "");
  }
  // And the run can be baselined: one entry of 86 MiB, counted 3 times.
  RunOutput update = run_gate({"--update-baseline", "baseline.json", "report.json"}, tree.root());
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(update.err, "tessaron-gate: wrote baseline.json: 1 entry for 3 violations\n");
  // Past the cap, bytes that are not UTF-8 still count.
  report.back() = '\xFF';
  tree.write("bad-utf8.json", report);
  EXPECT_EQ(run_gate({"bad-utf8.json"}, tree.root()).err,
            "tessaron-gate: cannot read report bad-utf8.json: stream did not contain valid UTF-8\n");
}

}  // namespace
}  // namespace tessaron::testing
