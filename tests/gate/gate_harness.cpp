/*
 * Forwards arguments, working directory and standard input unchanged to run_binary, fixing only
 * the program.
 */
#include "gate/gate_harness.h"

namespace tessaron::testing {

RunOutput run_gate(const std::vector<std::string>& args, const std::string& cwd, const std::string& input) {
  return run_binary(TESSARON_GATE_BIN, args, cwd, input);
}

}  // namespace tessaron::testing
