#pragma once
// Helpers for the detection tests: scan one text as a file and describe
// its findings in one short string.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/rule_pass.h"
#include "detect/scan_file.h"
#include "detect/syntax/parser.h"
#include "report/violation.h"

namespace tessaron::testing {

// The run's rules from `config` (the built-in lists by default).
inline ScanRules rules_of(const Config& config = builtin_config()) {
  auto rules = build_scan_rules(config);
  EXPECT_TRUE(rules.ok());
  return std::move(rules).value();
}

// Scans one file with `scanner` and appends its violations as the run
// reports them.
inline void scan_into(FileScanner& scanner, std::string_view path_text, std::string_view source,
                      std::vector<Violation>& violations, uint64_t& scanned) {
  std::vector<FileFindings> files;
  scanner.scan(path_text, source, files, scanned);
  EXPECT_LE(files.size(), 1u);
  for (const FileFindings& f : files) append_violations(f, violations);
}

inline std::vector<Violation> scan_text(std::string_view source, std::string_view path_text = "src/A.jsx",
                                        const ScanRules& rules = rules_of()) {
  std::vector<FileFindings> files;
  uint64_t scanned = 0;
  scan_file(path_text, source, rules, files, scanned);
  EXPECT_EQ(scanned, 1u);
  std::vector<Violation> violations;
  for (const FileFindings& f : files) append_violations(f, violations);
  return violations;
}

// The findings the rule pass makes of `source` parsed as `path_text`, in a
// walk of the whole tree, without the screen: what the scan, which passes
// over texts and walks only near the screen's candidate places, must find.
inline std::vector<Finding> whole_walk(std::string_view source, std::string_view path_text, const ScanRules& rules) {
  Arena arena;
  const Program* program = parse(arena, source, parse_options_for_path(path_text, false)).program;
  LocalNames names;
  LineCursor lines;
  WalkStack stack;
  std::vector<Finding> findings;
  RulePass::Candidates candidates;
  run_rule_pass(program, rules, names, source, lines, stack, findings, candidates);
  return findings;
}

// How many: the answer a screen must never contradict.
inline size_t unscreened_findings(std::string_view source, std::string_view path_text, const ScanRules& rules) {
  return whole_walk(source, path_text, rules).size();
}

// The same as "line:col rule name" lines.
inline std::string whole_walk_findings(std::string_view source, std::string_view path_text, const ScanRules& rules) {
  const std::vector<Finding> findings = whole_walk(source, path_text, rules);
  std::string out;
  for (const Finding& f : findings) {
    out += std::to_string(f.line) + ":" + std::to_string(f.col) + " " + std::string(f.rule_id()) + " " +
           std::string(f.name) + "\n";
  }
  return out;
}

// "line:col rule" for each violation, separated by "; ", with the rule ids
// shortened to "import", "db", "tag" and "io".
inline std::string brief(const std::vector<Violation>& violations) {
  static const std::map<std::string, std::string> kShort = {{"banned-import-in-component", "import"},
                                                            {"raw-db-call-in-component", "db"},
                                                            {"inline-query-in-component", "tag"},
                                                            {"raw-global-io-in-component", "io"}};
  std::string out;
  for (const Violation& v : violations) {
    if (!out.empty()) out += "; ";
    auto it = kShort.find(v.rule);
    out += std::to_string(v.line) + ":" + std::to_string(v.col) + " " + (it == kShort.end() ? v.rule : it->second);
  }
  return out;
}

}  // namespace tessaron::testing
