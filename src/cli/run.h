#pragma once
#include <string>
#include <vector>

#include "cli/args.h"
#include "report/report.h"

namespace tessaron {

// What a run found, before it is put in the report's order: each file's
// findings with its offending lines kept once.
struct RunReport {
  std::vector<FileFindings> files;  // in the order of the walk
  uint64_t scanned = 0;
  std::vector<std::string> errors;
};

// Runs the phases in their fixed order (configuration, glob compilation,
// every root) and returns what they found. A configuration or glob failure
// gives a report holding only that error.
RunReport run_scan(const RunRequest& request);

// Writes the report document of `run` to `fd` in the report's order (by
// file, line, col), as it is produced: the document itself is never held
// whole. The error is the first failed write.
Status write_run_report(RunReport& run, int fd);

// The whole program behind main(): arguments after the program name in,
// exit status out. Writes only the report (stdout) and the usage line or the
// missing-path message (stderr).
int run_main(const std::vector<std::string>& args);

}  // namespace tessaron
