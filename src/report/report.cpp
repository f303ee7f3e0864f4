#include "report/report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <string_view>
#include <tuple>

#include "common/json_escape.h"
#include "common/os_error.h"
#include "common/write_all.h"

namespace tessaron {
namespace {

void append_number(std::string& out, uint64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 bytes always hold a 64-bit value
  out.append(digits, end);
}

// A violation whose snippet `append_snippet(out)` writes.
template <class AppendSnippet>
void append_violation_with(std::string& out, std::string_view file, uint32_t line, uint32_t col, std::string_view rule,
                           std::string_view severity, std::string_view message, AppendSnippet&& append_snippet) {
  out += "{\"file\":";
  append_json_string(out, file);
  out += ",\"line\":";
  append_number(out, line);
  out += ",\"col\":";
  append_number(out, col);
  out += ",\"rule\":";
  append_json_string(out, rule);
  out += ",\"severity\":";
  append_json_string(out, severity);
  out += ",\"message\":";
  append_json_string(out, message);
  out += ",\"snippet\":";
  append_snippet(out);
  out += '}';
}

void append_tail(std::string& out, uint64_t scanned, const std::vector<std::string>& errors) {
  out += "],\"scanned\":";
  append_number(out, scanned);
  out += ",\"errors\":[";
  for (size_t i = 0; i < errors.size(); ++i) {
    if (i) out += ',';
    append_json_string(out, errors[i]);
  }
  out += "]}\n";
}

std::string build_document(const Report& report) {
  std::string out;
  out += "{\"violations\":[";
  for (size_t i = 0; i < report.violations.size(); ++i) {
    if (i) out += ',';
    const Violation& v = report.violations[i];
    append_violation_with(out, v.file, v.line, v.col, v.rule, v.severity, v.message,
                          [&](std::string& o) { append_json_string(o, v.snippet); });
  }
  append_tail(out, report.scanned, report.errors);
  return out;
}


}  // namespace

ReportWriter::ReportWriter(int fd) : fd_(fd) { buffer_ = "{\"violations\":["; }

void ReportWriter::violation_json_snippet(std::string_view file, uint32_t line, uint32_t col, std::string_view rule,
                                          std::string_view severity, std::string_view message,
                                          std::string_view snippet_json) {
  if (!first_) buffer_ += ',';
  first_ = false;
  append_violation_with(buffer_, file, line, col, rule, severity, message, [&](std::string& o) { o += snippet_json; });
  if (buffer_.size() >= kFlushBytes) flush();
}

Status ReportWriter::finish(uint64_t scanned, const std::vector<std::string>& errors) {
  append_tail(buffer_, scanned, errors);
  flush();
  return std::move(failure_);
}

void ReportWriter::flush() {
  // After a failed write nothing more is written: the report is lost, and
  // the first cause is what the caller tells.
  if (failure_.ok()) failure_ = write_all(fd_, buffer_);
  buffer_.clear();
}

std::string render_report(const Report& report) {
  // Building can only fail by running out of memory; the report then says so
  // rather than vanishing. The real content is lost in that case.
  try {
    return build_document(report);
  } catch (const std::exception& e) {
    Report fallback;
    fallback.errors.push_back(std::string("serialize: ") + e.what());
    return build_document(fallback);
  }
}

void order_violations(std::vector<Violation>& violations) {
  // std::string compares through char_traits<char>, whose compare is
  // memcmp-based and so orders by unsigned bytes, shorter prefix first.
  std::stable_sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
    return std::tie(a.file, a.line, a.col) < std::tie(b.file, b.line, b.col);
  });
}

Status print_report(const Report& report) { return write_all(STDOUT_FILENO, render_report(report)); }

}  // namespace tessaron
