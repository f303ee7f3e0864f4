#include "platform/process.h"

#include <csignal>

namespace tessaron::platform {

void prepare_standard_streams() {
  // A closed pipe on standard output must surface as a failed write with its
  // own message and status, not as a silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace tessaron::platform
