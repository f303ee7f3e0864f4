#include "report/report.h"

#include <cerrno>
#include <charconv>
#include <exception>
#include <unistd.h>

#include "common/json_escape.h"
#include "common/os_error.h"

namespace tessaron {
namespace {

void append_number(std::string& out, uint64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 bytes always hold a 64-bit value
  out.append(digits, end);
}

void append_violation(std::string& out, const Violation& v) {
  out += "{\"file\":";
  append_json_string(out, v.file);
  out += ",\"line\":";
  append_number(out, v.line);
  out += ",\"col\":";
  append_number(out, v.col);
  out += ",\"rule\":";
  append_json_string(out, v.rule);
  out += ",\"severity\":";
  append_json_string(out, v.severity);
  out += ",\"message\":";
  append_json_string(out, v.message);
  out += ",\"snippet\":";
  append_json_string(out, v.snippet);
  out += '}';
}

std::string build_document(const Report& report) {
  std::string out;
  out += "{\"violations\":[";
  for (size_t i = 0; i < report.violations.size(); ++i) {
    if (i) out += ',';
    append_violation(out, report.violations[i]);
  }
  out += "],\"scanned\":";
  append_number(out, report.scanned);
  out += ",\"errors\":[";
  for (size_t i = 0; i < report.errors.size(); ++i) {
    if (i) out += ',';
    append_json_string(out, report.errors[i]);
  }
  out += "]}\n";
  return out;
}

}  // namespace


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

Status print_report(const Report& report) {
  std::string doc = render_report(report);
  const char* p = doc.data();
  size_t left = doc.size();
  while (left > 0) {
    ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return Ok{};
}

}  // namespace tessaron
