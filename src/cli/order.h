#pragma once
#include <vector>

#include "detect/violation.h"

namespace tessaron {

// Sorts stably by file (unsigned bytes, a prefix first), then line, then col.
// Equal positions keep the order in which they were found.
void order_violations(std::vector<Violation>& violations);

}  // namespace tessaron
