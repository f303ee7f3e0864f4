#pragma once
#include <string>
#include <vector>

#include "cli/args.h"
#include "report/report.h"

namespace tessaron {

// Runs the phases in their fixed order (configuration, glob compilation,
// every root, ordering) and returns the report to print. A configuration or
// glob failure gives a report holding only that error.
Report run_scan(const RunRequest& request);

// The whole program behind main(): arguments after the program name in,
// exit status out. Writes only the report (stdout) and the usage line or the
// missing-path message (stderr).
int run_main(const std::vector<std::string>& args);

}  // namespace tessaron
