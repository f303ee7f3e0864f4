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

}  // namespace
}  // namespace tessaron::testing
