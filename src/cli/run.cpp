#include "cli/run.h"

#include <cstdio>
#include <string_view>

#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/scan_file.h"
#include "platform/file.h"
#include "report/order.h"
#include "select/scan_root.h"

namespace tessaron {
namespace {

// Exit statuses. 2 is kept for a malformed command line; a report that could
// not be written must not look like success, so it gets a status of its own.
constexpr int kStatusOk = 0;
constexpr int kStatusReportNotWritten = 1;
constexpr int kStatusUsage = 2;

void write_stderr(std::string_view text) {
  // Nothing sensible remains to be done when standard error is gone.
  while (!text.empty()) {
    long long n = platform::write_some(platform::kStderr, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Hands every file of the walk to the per-file scan, which adds its
// violations and counts it in the run's report.
class ScanSink : public FileSink {
 public:
  ScanSink(const ScanRules& rules, RunReport& report) : report_(report), scanner_(rules) {}
  void on_file(std::string_view path_text, std::string_view text) override {
    scanner_.scan(path_text, text, report_.files, report_.scanned);
  }
  // The screen reads every byte of a text and tells whether it was ASCII.
  bool checks_utf8() const override { return true; }
  bool on_unchecked_file(std::string_view path_text, std::string_view text) override {
    return scanner_.scan_unchecked(path_text, text, report_.files, report_.scanned);
  }

 private:
  RunReport& report_;
  FileScanner scanner_;  // its arena and tables serve file after file
};

RunReport error_report(std::string message) {
  RunReport report;
  report.errors.push_back(std::move(message));
  return report;
}

}  // namespace

RunReport run_scan(const RunRequest& request) {
  auto config = load_config(request.config_path);
  if (!config) return error_report(std::move(config).take_error());
  auto rules = build_scan_rules(*config);
  if (!rules) return error_report(std::move(rules).take_error());

  RunReport report;
  ScanSink sink(*rules, report);
  for (const std::string& root : request.roots) {
    scan_root(root, rules->presentation_set, rules->exempt_set, sink, report.errors);
  }
  return report;
}

Status write_run_report(RunReport& run, int fd) {
  ReportWriter writer(fd);
  visit_in_order(run.files, [&](const OrderedFinding& f) { writer.violation(*f.file, *f.entry); });
  return writer.finish(run.scanned, run.errors);
}

int run_main(const std::vector<std::string>& args) {
  Command command = parse_args(args);
  if (std::holds_alternative<ShowHelp>(command)) {
    write_stderr(kUsageLine);
    return kStatusOk;
  }
  if (std::holds_alternative<MissingConfigPath>(command)) {
    write_stderr(kMissingConfigPath);
    return kStatusUsage;
  }
  RunReport report = run_scan(std::get<RunRequest>(command));
  Status written = write_run_report(report, platform::kStdout);
  if (!written) {
    write_stderr("tessaron: cannot write the report to standard output: " + written.error() + "\n");
    return kStatusReportNotWritten;
  }
  return kStatusOk;
}

}  // namespace tessaron
