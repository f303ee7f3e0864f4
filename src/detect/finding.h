#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/rule_catalogue.h"

namespace tessaron {

// One finding inside one file, as the rule pass records it. The rule's id,
// severity and the fixed parts of its message come from the catalogue;
// the finding keeps what varies.
struct Finding {
  uint32_t line = 0;  // 1-based; lines end at LF only
  uint32_t col = 0;   // 1-based, in bytes
  // Byte offsets of what an editor marks: the import declaration, the
  // call's callee or the tag. Not part of the report.
  uint32_t start = 0;
  uint32_t end = 0;
  RuleId rule = RuleId::kBannedImport;
  // The list entry the rule matched (module, method, tag or function): a
  // view into the run's ScanRules, which outlive every finding.
  std::string_view name;
  // A view into the file's text, valid while that text is: the findings
  // of one line share the line rather than copy it.
  std::string_view snippet;

  std::string_view rule_id() const { return rule_info(rule).id; }
  std::string_view severity() const { return rule_info(rule).severity; }
  std::string message() const { return rule_message(rule_info(rule), name); }
};

// The findings of one scanned file as the run keeps them until the report:
// each offending line and each matched name is kept once, however many
// findings share it (a minified line with thousands of calls would
// otherwise be copied thousands of times), and a finding is a few numbers.
struct FileFindings {
  struct Entry {
    uint32_t line = 0;
    uint32_t col = 0;
    uint32_t snippet = 0;  // index into `snippets`
    uint32_t name = 0;     // index into `names`
    RuleId rule = RuleId::kBannedImport;
  };
  std::string file;
  std::vector<std::string> snippets;
  std::vector<std::string> names;
  std::vector<Entry> entries;  // in the order the rules met them
};

}  // namespace tessaron
