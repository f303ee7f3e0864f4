/*
 * Two stable sorts behind visit_in_order: the first brings FileFindings of the same name side by
 * side, which its grouping loop relies on, the second orders each such group.
 */
#include "report/order.h"

#include <algorithm>
#include <tuple>

namespace tessaron {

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
