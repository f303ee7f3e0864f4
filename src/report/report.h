#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json_writer.h"
#include "common/result.h"
#include "detect/finding.h"
#include "report/violation.h"

namespace tessaron {

// The report's keys, in the order it writes them.
inline constexpr std::string_view kReportKeys[] = {"violations", "scanned", "errors"};

struct Report {
  std::vector<Violation> violations;
  uint64_t scanned = 0;
  std::vector<std::string> errors;
};

// The report document in its exact bytes, followed by one line feed.
// Keys: "violations", "scanned", "errors"; within a violation "file",
// "line", "col", "rule", "severity", "message", "snippet". No whitespace.
std::string render_report(const Report& report);

// The report document written to a descriptor as it is produced, in chunks
// of about kFlushBytes: memory stays that of one violation however long the
// report. Same bytes as render_report for the same violations.
class ReportWriter {
 public:
  explicit ReportWriter(int fd);
  ReportWriter(const ReportWriter&) = delete;  // holds the unwritten tail
  ReportWriter& operator=(const ReportWriter&) = delete;

  // One finding of `file` (`entry` is one of its entries). A file's
  // offending lines are escaped once, when its first finding is written,
  // and kept until a finding of another file name comes: findings given
  // file by file (as visit_in_order gives them) escape each line once
  // however many violations print it, and hold one file's lines at a time.
  void violation(const FileFindings& file, const FileFindings::Entry& entry);
  // Writes the rest of the document; the error is a description of the
  // first failed write (e.g. "No space left on device (os error 28)"),
  // after which nothing more was written; the caller decides how to tell
  // the user.
  Status finish(uint64_t scanned, const std::vector<std::string>& errors);

 private:
  static constexpr size_t kFlushBytes = 64 * 1024;
  void flush();

  int fd_;
  JsonWriter json_;
  Status failure_ = Ok{};
  // The escaped lines (JSON strings, quotes included) of the files of the
  // current file name.
  std::string_view file_name_;
  std::unordered_map<const FileFindings*, TextList> escaped_;
  std::string scratch_;
};

}  // namespace tessaron
