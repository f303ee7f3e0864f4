#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/scan_rules.h"
#include "detect/violation.h"

namespace tessaron {

// Scans one selected file: parses `source_text`, applies the rules, appends
// the file's violations (with `path_text` as their file) to `run_violations`
// and adds 1 to `scanned`. Cannot fail; syntax errors are passed over.
void scan_file(std::string_view path_text, std::string_view source_text,
               const ScanRules& scan_rules, std::vector<Violation>& run_violations,
               uint64_t& scanned);

}  // namespace tessaron
