#pragma once
#include <vector>

#include "detect/finding.h"
#include "report/violation.h"

namespace tessaron {

// One finding of `FileFindings` in the report order.
struct OrderedFinding {
  const FileFindings* file;
  const FileFindings::Entry* entry;
};

// Visits the findings of `files` (kept per file, in the order of the walk)
// in exactly the order order_violations gives the same findings as
// Violations: by file, line, col, equal positions in the order found. The
// files are sorted in place; `visit` sees one file name's findings at a
// time, so only they are gathered.
template <class Visit>
void visit_in_order(std::vector<FileFindings>& files, Visit&& visit);

// The files sorted stably by name, in unsigned bytes.
void order_files(std::vector<FileFindings>& files);
// One file name's findings (from one or more FileFindings in a row)
// sorted stably by line, then col.
void order_findings(std::vector<OrderedFinding>& findings);

template <class Visit>
void visit_in_order(std::vector<FileFindings>& files, Visit&& visit) {
  order_files(files);
  std::vector<OrderedFinding> same_name;
  for (size_t first = 0; first < files.size();) {
    size_t last = first;
    same_name.clear();
    // The same file reached through two roots is one run of findings, in
    // the order of the walk, before it is sorted by position.
    while (last < files.size() && files[last].file == files[first].file) {
      for (const FileFindings::Entry& e : files[last].entries) same_name.push_back({&files[last], &e});
      ++last;
    }
    order_findings(same_name);
    for (const OrderedFinding& f : same_name) visit(f);
    first = last;
  }
}

}  // namespace tessaron
