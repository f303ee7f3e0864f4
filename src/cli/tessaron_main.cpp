/*
 * Prepares the standard streams before run_main() can write to them, and returns its exit status.
 */
#include <string>
#include <vector>

#include "cli/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  tessaron::platform::prepare_standard_streams();
  std::vector<std::string> args = tessaron::platform::program_arguments(argc, argv);
  return tessaron::run_main(args);
}
