#pragma once
// A violation of the run: the record the report writes, the gate reads back
// and every companion shares. The detection pass produces Findings per
// file (detect/finding.h); they become Violations here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_text.h"
#include "detect/finding.h"

namespace tessaron {

// A violation's keys, in the order the report writes them.
inline constexpr std::string_view kViolationKeys[] = {"file", "line", "col", "rule", "severity", "message", "snippet"};

// One finding of the run: a Finding with the file it was found in. The field
// order is the key order of the report.
struct Violation {
  std::string file;
  uint32_t line = 0;
  uint32_t col = 0;
  std::string rule;
  std::string severity;
  std::string message;
  SharedText snippet;  // shared by the violations of one line where read back
};

// The report's order: stably by file (unsigned bytes, a prefix first), then
// line, then col. Equal positions keep the order in which they were found.
void order_violations(std::vector<Violation>& violations);

// The violation that `finding`, found in `file`, is.
Violation violation_of(std::string_view file, const Finding& finding);

// Appends the violations of one scanned file to `out`, in the order found.
void append_violations(const FileFindings& file, std::vector<Violation>& out);

}  // namespace tessaron
