#include "cli/order.h"

#include <algorithm>
#include <tuple>

namespace tessaron {

void order_violations(std::vector<Violation>& violations) {
  // std::string compares through char_traits<char>, whose compare is
  // memcmp-based and so orders by unsigned bytes, shorter prefix first.
  std::stable_sort(violations.begin(), violations.end(),
                   [](const Violation& a, const Violation& b) {
                     return std::tie(a.file, a.line, a.col) < std::tie(b.file, b.line, b.col);
                   });
}

void order_files(std::vector<FileFindings>& files) {
  std::stable_sort(files.begin(), files.end(),
                   [](const FileFindings& a, const FileFindings& b) { return a.file < b.file; });
}

void order_findings(std::vector<OrderedFinding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const OrderedFinding& a, const OrderedFinding& b) {
    return std::tie(a.entry->line, a.entry->col) < std::tie(b.entry->line, b.entry->col);
  });
}

}  // namespace tessaron
