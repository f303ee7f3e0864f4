#pragma once
// Running the built tessaron-gate with a given standard input.

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tessaron::testing {

// Runs `binary` with `args` in `cwd`, `input` on its standard input (closed
// after the last byte), and waits for it.
RunOutput run_with_input(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& cwd, const std::string& input);

// run_with_input on the built tessaron-gate.
RunOutput run_gate(const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& input = "");

}  // namespace tessaron::testing
