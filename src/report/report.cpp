#include "report/report.h"

#include <exception>
#include <iterator>
#include <string_view>

#include "common/json_escape.h"

namespace tessaron {
namespace {

enum ViolationKey : size_t { kFile, kLine, kCol, kRule, kSeverity, kMessage, kSnippet };
enum ReportKey : size_t { kViolations, kScanned, kErrors };

// A violation's keys as JSON strings: every violation writes them, so they
// are escaped once.
struct QuotedKeys {
  std::string key[std::size(kViolationKeys)];
  QuotedKeys() {
    for (size_t i = 0; i < std::size(kViolationKeys); ++i) append_json_string(key[i], kViolationKeys[i]);
  }
  std::string_view operator[](ViolationKey k) const { return key[k]; }
};
const QuotedKeys& quoted_keys() {
  static const QuotedKeys keys;
  return keys;
}

// One violation, its fields in the report's order; `message(json)` and
// `snippet(json)` write the last two values.
template <class Message, class Snippet>
void write_violation(JsonWriter& json, std::string_view file, uint32_t line, uint32_t col, std::string_view rule,
                     std::string_view severity, Message&& message, Snippet&& snippet) {
  const QuotedKeys& quoted = quoted_keys();
  json.begin_object();
  json.key_json(quoted[kFile]).string(file);
  json.key_json(quoted[kLine]).unsigned_number(line);
  json.key_json(quoted[kCol]).unsigned_number(col);
  json.key_json(quoted[kRule]).string(rule);
  json.key_json(quoted[kSeverity]).string(severity);
  message(json.key_json(quoted[kMessage]));
  snippet(json.key_json(quoted[kSnippet]));
  json.end_object();
}

void begin_document(JsonWriter& json) { json.begin_object().key(kReportKeys[kViolations]).begin_array(); }

void end_document(JsonWriter& json, uint64_t scanned, const std::vector<std::string>& errors) {
  json.end_array();
  json.key(kReportKeys[kScanned]).unsigned_number(scanned);
  json.key(kReportKeys[kErrors]).begin_array();
  for (const std::string& error : errors) json.string(error);
  json.end_array().end_object().line_feed();
}

std::string build_document(const Report& report) {
  JsonWriter json;
  begin_document(json);
  for (const Violation& v : report.violations) {
    write_violation(
        json, v.file, v.line, v.col, v.rule, v.severity, [&](JsonWriter& j) { j.string(v.message); },
        [&](JsonWriter& j) { j.string(v.snippet); });
  }
  end_document(json, report.scanned, report.errors);
  return json.take();
}

}  // namespace

ReportWriter::ReportWriter(int fd) : fd_(fd) { begin_document(json_); }

void ReportWriter::violation(const FileFindings& file, const FileFindings::Entry& entry) {
  if (escaped_.empty() || file_name_ != file.file) {
    escaped_.clear();
    file_name_ = file.file;
  }
  auto [lines, added] = escaped_.try_emplace(&file);
  if (added) {
    for (size_t i = 0; i < file.snippets.size(); ++i) {
      scratch_.clear();
      append_json_string(scratch_, file.snippets[i]);
      lines->second.push_back(scratch_);
    }
  }
  const std::string_view snippet_json = lines->second[entry.snippet];
  const RuleInfo& rule = rule_info(entry.rule);
  write_violation(
      json_, file.file, entry.line, entry.col, rule.id, rule.severity,
      [&](JsonWriter& json) {
        json.string_of({rule.before, file.names[entry.name], rule.after});
      },
      [&](JsonWriter& json) { json.raw(snippet_json); });
  if (json_.size() >= kFlushBytes) flush();
}

Status ReportWriter::finish(uint64_t scanned, const std::vector<std::string>& errors) {
  end_document(json_, scanned, errors);
  flush();
  return std::move(failure_);
}

void ReportWriter::flush() {
  // After a failed write nothing more is written: the report is lost, and
  // the first cause is what the caller tells.
  if (failure_.ok()) {
    failure_ = json_.flush_to(fd_);
  } else {
    json_.discard();
  }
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

}  // namespace tessaron
