// The checker's report written as it is produced, from findings kept per
// file with each offending line once, must be the very bytes of the whole
// report built from the same findings as Violations and sorted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/run.h"
#include "report/report.h"

namespace tessaron {
namespace {

TextList texts(const std::vector<std::string>& list) {
  TextList out;
  for (const std::string& text : list) out.push_back(text);
  return out;
}

FileFindings file_of(std::string name, std::vector<std::string> snippets, std::vector<FileFindings::Entry> entries) {
  // Names that need escaping in a message, as a configured list may hold.
  return FileFindings{std::move(name), texts(snippets), texts({"fetch", "q\"\\\x01", "sql"}), std::move(entries)};
}

FileFindings::Entry entry(uint32_t line, uint32_t col, uint32_t snippet, RuleId rule, uint32_t name = 0) {
  return FileFindings::Entry{line, col, snippet, name, rule};
}

constexpr RuleId kIo = RuleId::kRawGlobalIo;
constexpr RuleId kDb = RuleId::kRawDbCall;
constexpr RuleId kTag = RuleId::kInlineQuery;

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
              {entry(3, 12, 0, kIo), entry(7, 1, 1, kDb, 1), entry(3, 1, 0, kIo), entry(3, 1, 0, kTag, 2)}),
      file_of("a/\xC3\xA9.tsx", {long_line}, {entry(1, 5, 0, kIo), entry(1, 2, 0, kIo, 1)}),
      file_of("a/B.tsx", {"x"}, {entry(2, 2, 0, RuleId::kBannedImport, 1)}),
      // The same file reached through a second root.
      file_of("b/Z.tsx", {"db.query(\"\\\\\t\")", "fetch(a); fetch(b);"},
              {entry(7, 1, 0, kDb, 1), entry(3, 1, 1, kIo)}),
  };
  run.scanned = 9;
  run.errors = {"read x: denied", "walk y: gone"};

  Report whole;
  for (const FileFindings& f : run.files) append_violations(f, whole.violations);
  order_violations(whole.violations);
  whole.scanned = run.scanned;
  whole.errors = run.errors;
  EXPECT_EQ(written(run), render_report(whole));
  EXPECT_EQ(written(RunReport{}), render_report(Report{}));
}

}  // namespace
}  // namespace tessaron
