// The checker's report written as it is produced, from findings kept per
// file with each offending line once, must be the very bytes of the whole
// report built from the same findings as Violations and sorted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/order.h"
#include "cli/run.h"
#include "report/report.h"

namespace tessaron {
namespace {

FileFindings file_of(std::string name, std::vector<std::string> snippets, std::vector<FileFindings::Entry> entries) {
  return FileFindings{std::move(name), std::move(snippets), std::move(entries)};
}

FileFindings::Entry entry(uint32_t line, uint32_t col, uint32_t snippet, std::string rule) {
  return FileFindings::Entry{line, col, snippet, std::move(rule), "high", "message of " + rule};
}

std::string written(RunReport run) {
  std::FILE* f = std::tmpfile();
  Status s = write_run_report(run, fileno(f));
  EXPECT_TRUE(s.ok());
  std::string out;
  std::rewind(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST(RunReport, StreamedBytesEqualTheSortedWholeReport) {
  const std::string long_line(200000, 'x');
  RunReport run;
  run.files = {
      // Found in rule order, not by position; two findings share a line.
      file_of("b/Z.tsx", {"fetch(a); fetch(b);", "db.query(\"\\\\\t\")"},
              {entry(3, 12, 0, "io"), entry(7, 1, 1, "db"), entry(3, 1, 0, "io"), entry(3, 1, 0, "again")}),
      file_of("a/\xC3\xA9.tsx", {long_line}, {entry(1, 5, 0, "io"), entry(1, 2, 0, "io")}),
      file_of("a/B.tsx", {"x"}, {entry(2, 2, 0, "io")}),
      // The same file reached through a second root.
      file_of("b/Z.tsx", {"db.query(\"\\\\\t\")", "fetch(a); fetch(b);"},
              {entry(7, 1, 0, "db"), entry(3, 1, 1, "io2")}),
  };
  run.scanned = 9;
  run.errors = {"read x: denied", "walk y: gone"};

  Report whole;
  for (const FileFindings& f : run.files) {
    for (const FileFindings::Entry& e : f.entries) {
      whole.violations.push_back(
          Violation{f.file, e.line, e.col, e.rule, e.severity, e.message, f.snippets[e.snippet]});
    }
  }
  order_violations(whole.violations);
  whole.scanned = run.scanned;
  whole.errors = run.errors;
  EXPECT_EQ(written(run), render_report(whole));
  EXPECT_EQ(written(RunReport{}), render_report(Report{}));
}

}  // namespace
}  // namespace tessaron
