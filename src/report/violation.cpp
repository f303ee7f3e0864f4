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

namespace {

// The one place a violation's rule fields and message come from the catalogue.
Violation make_violation(std::string_view file, uint32_t line, uint32_t col, RuleId id, std::string_view name,
                         std::string_view snippet) {
  const RuleInfo& rule = rule_info(id);
  return Violation{
      std::string(file),   line, col, std::string(rule.id), std::string(rule.severity), rule_message(rule, name),
      std::string(snippet)};
}

}  // namespace

Violation violation_of(std::string_view file, const Finding& finding) {
  return make_violation(file, finding.line, finding.col, finding.rule, finding.name, finding.snippet);
}

void append_violations(const FileFindings& file, std::vector<Violation>& out) {
  for (const FileFindings::Entry& e : file.entries) {
    out.push_back(make_violation(file.file, e.line, e.col, e.rule, file.names[e.name], file.snippets[e.snippet]));
  }
}

}  // namespace tessaron
