#include "detect/scan_file.h"

namespace tessaron {

// The parser and the rules are not wired in yet: the file is read and
// counted, and yields no findings.
void scan_file(std::string_view, std::string_view, const ScanRules&, std::vector<Violation>&,
               uint64_t& scanned) {
  ++scanned;
}

}  // namespace tessaron
