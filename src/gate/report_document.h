#pragma once
// A report read whole, whatever its size: the checker writes a line of
// source per violation, so a run over a minified bundle can write hundreds
// of megabytes, and the gate must read every report the checker can write.
// Up to 64 MiB a report is held in memory like any input; past that, the
// stream is copied to an unnamed temporary file (in $TMPDIR, else /tmp; on
// Windows the system's temporary folder) that is then mapped, so its size
// costs disk and page cache rather than memory, and no other process can cut
// it short under the mapping.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessaron::gate {

class ReportDocument {
 public:
  ReportDocument() = default;
  explicit ReportDocument(std::string held) : held_(std::move(held)) {}
  ReportDocument(ReportDocument&& other) noexcept;
  ReportDocument& operator=(ReportDocument&& other) noexcept;
  ReportDocument(const ReportDocument&) = delete;  // owns a mapping
  ReportDocument& operator=(const ReportDocument&) = delete;
  ~ReportDocument();

  std::string_view text() const;
  // Whether the text is a mapped temporary file, for tests.
  bool mapped() const { return map_ != nullptr; }

 private:
  friend Result<ReportDocument> read_report_document(const std::string& path);
  std::string held_;
  const void* map_ = nullptr;
  size_t map_size_ = 0;
};

// The report at `path` (`-`: standard input), checked as every input is: a
// regular file (or, for standard input, a pipe, a socket or a terminal) and
// UTF-8. The error is the cause alone, as read_input_file gives it.
Result<ReportDocument> read_report_document(const std::string& path);

}  // namespace tessaron::gate
