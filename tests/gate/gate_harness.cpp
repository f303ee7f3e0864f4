#include "gate/gate_harness.h"

#include <stdlib.h>

namespace tessaron::testing {
namespace {

// The HTML page's run facts come from the environment: fixed for every gate
// a test runs (each test is a process of its own), so that the page's bytes
// are the same on every machine and in every CI.
void fix_run_facts() {
#if defined(_WIN32)
  _putenv_s("SOURCE_DATE_EPOCH", "1798761600");
  _putenv_s("GITHUB_SHA", "");
  _putenv_s("CI_COMMIT_SHA", "");
#else
  ::setenv("SOURCE_DATE_EPOCH", "1798761600", 1);
  ::unsetenv("GITHUB_SHA");
  ::unsetenv("CI_COMMIT_SHA");
#endif
}

}  // namespace

RunOutput run_gate(const std::vector<std::string>& args, const std::string& cwd, const std::string& input) {
  fix_run_facts();
  return run_binary(TESSARON_GATE_BIN, args, cwd, input);
}

}  // namespace tessaron::testing
