#include "report/violation.h"

#include <algorithm>
#include <tuple>

namespace tessaron {

void order_violations(std::vector<Violation>& violations) {
  // std::string compares through char_traits<char>, whose compare is
  // memcmp-based and so orders by unsigned bytes, shorter prefix first.
  std::stable_sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
    return std::tie(a.file, a.line, a.col) < std::tie(b.file, b.line, b.col);
  });
}

Violation violation_of(std::string_view file, const Finding& finding) {
  return Violation{std::string(file),
                   finding.line,
                   finding.col,
                   std::string(finding.rule_id()),
                   std::string(finding.severity()),
                   finding.message(),
                   std::string(finding.snippet)};
}

void append_violations(const FileFindings& file, std::vector<Violation>& out) {
  for (const FileFindings::Entry& e : file.entries) {
    const RuleInfo& rule = rule_info(e.rule);
    out.push_back(Violation{file.file, e.line, e.col, std::string(rule.id), std::string(rule.severity),
                            rule_message(rule, file.names[e.name]), std::string(file.snippets[e.snippet])});
  }
}

}  // namespace tessaron
