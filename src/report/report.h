#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "detect/violation.h"

namespace tessaron {

struct Report {
  std::vector<Violation> violations;
  uint64_t scanned = 0;
  std::vector<std::string> errors;
};

// The report document in its exact bytes, followed by one line feed.
// Keys: "violations", "scanned", "errors"; within a violation "file",
// "line", "col", "rule", "severity", "message", "snippet". No whitespace.
std::string render_report(const Report& report);

// Writes render_report(report) to standard output in one go. The error is a
// description of the failed write (e.g. "No space left on device (os error
// 28)"); the caller decides how to tell the user.
Status print_report(const Report& report);


}  // namespace tessaron
