#include "gate/gate_harness.h"

namespace tessaron::testing {

RunOutput run_gate(const std::vector<std::string>& args, const std::string& cwd, const std::string& input) {
  // The HTML page's run facts come from the environment: fixed here, so
  // that its bytes are the same on every machine and in every CI.
  std::vector<std::string> command = {
      "-u", "GITHUB_SHA", "-u", "CI_COMMIT_SHA", "SOURCE_DATE_EPOCH=1798761600", TESSARON_GATE_BIN};
  command.insert(command.end(), args.begin(), args.end());
  return run_binary("/usr/bin/env", command, cwd, input);
}

}  // namespace tessaron::testing
