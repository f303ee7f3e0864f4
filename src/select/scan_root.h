#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/scan_rules.h"
#include "detect/violation.h"

namespace tessaron {

// Walks one root and hands every selected, readable file to scan_file.
// A selected file that cannot be read appends "read {}: {}" to `errors`;
// every other problem of the walk is passed over. Cannot fail.
void scan_root(std::string_view root, const ScanRules& scan_rules,
               std::vector<Violation>& violations, std::vector<std::string>& errors,
               uint64_t& scanned);

}  // namespace tessaron
