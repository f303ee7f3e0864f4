#include "select/scan_root.h"

namespace tessaron {

// The walker is not built yet: a root selects nothing.
void scan_root(std::string_view, const ScanRules&, std::vector<Violation>&,
               std::vector<std::string>&, uint64_t&) {}

}  // namespace tessaron
