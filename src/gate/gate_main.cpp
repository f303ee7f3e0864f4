#include <csignal>
#include <string>
#include <vector>

#include "gate/gate_run.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output must surface as a failed write with its
  // own message and status, not as a silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tessaron::gate::run_gate(args);
}
