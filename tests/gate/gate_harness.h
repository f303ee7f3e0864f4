#pragma once
// Running the built tessaron-gate with a given standard input.

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tessaron::testing {

// run_binary on the built tessaron-gate.
RunOutput run_gate(const std::vector<std::string>& args, const std::string& cwd, const std::string& input = "");

}  // namespace tessaron::testing
