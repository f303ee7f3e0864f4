#pragma once
#include <string>
#include <vector>

namespace tessaron::gate {

// The whole gate: reads the reports (standard input when none is named) and
// the baseline, decides, writes the chosen format to standard output or
// --output, or writes the baseline for --update-baseline. Returns the exit
// status: 0 passed, 1 a new violation, 2 an error in a report, an empty run,
// or an input, argument or output problem (said on standard error).
int run_gate(const std::vector<std::string>& args);

}  // namespace tessaron::gate
