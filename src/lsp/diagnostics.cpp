#include "lsp/diagnostics.h"

#include <algorithm>
#include <vector>

#include "common/json_writer.h"
#include "detect/finding.h"
#include "detect/rule_catalogue.h"
#include "gate/messages.h"
#include "gate/normal_path.h"
#include "gate/verdict.h"
#include "lsp/doc_link.h"
#include "report/violation.h"

namespace tessaron::lsp {
namespace {

void write_position(JsonWriter& w, Position p) {
  w.begin_object().key("line").unsigned_number(p.line).key("character").unsigned_number(p.character).end_object();
}

void write_range(JsonWriter& w, Position start, Position end) {
  w.begin_object().key("start");
  write_position(w, start);
  w.key("end");
  write_position(w, end);
  w.end_object();
}

}  // namespace

std::string rule_doc_href(std::string_view rule_id) {
  const std::string& doc = rules_doc_uri();
  const RuleInfo* rule = find_rule(rule_id);
  if (doc.empty() || rule == nullptr) return "";
  return doc + "#" + std::string(rule->anchor);
}

bool check_document(Folder& folder, std::string_view path_text, std::string_view text, PositionEncoding encoding,
                    JsonWriter& w) {
  std::vector<Finding> findings;
  if (!folder.scanner().find(path_text, text, findings)) {
    w.begin_array().end_array();
    return false;
  }
  // The report's order: by line, then column, found order kept.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.line != b.line ? a.line < b.line : a.col < b.col;
  });

  // The gate keys baselines by a path's one spelling, as it reads reports.
  Report report;
  report.scanned = 1;
  const std::string file = gate::normal_path(path_text);
  for (const Finding& f : findings) {
    report.violations.push_back(violation_of(file, f));
  }
  gate::Verdict verdict = gate::decide(std::move(report), folder.baseline(), true,
                                       [&](const std::string&) -> Result<std::string> { return std::string(text); });

  LineMap map(text);
  w.begin_array();
  for (size_t i = 0; i < findings.size(); ++i) {
    gate::Coverage coverage = verdict.coverage[i];
    if (coverage == gate::Coverage::kSuppressed) continue;
    if (coverage == gate::Coverage::kBaselined && folder.options().hide_baselined) continue;
    const Finding& f = findings[i];
    int severity = f.severity() == "high" ? kSeverityError : kSeverityWarning;
    std::string message = f.message();
    if (coverage == gate::Coverage::kBaselined) {
      severity = kSeverityHint;
      message += " (baselined)";
    }
    w.begin_object().key("range");
    write_range(w, map.position(f.start, encoding), map.position(f.end, encoding));
    w.key("severity").number(severity);
    w.key("code").string(f.rule_id());
    if (std::string href = rule_doc_href(f.rule_id()); !href.empty()) {
      w.key("codeDescription").begin_object().key("href").string(href).end_object();
    }
    w.key("source").string("tessaron");
    w.key("message").string(message);
    w.end_object();
  }
  for (const gate::SuppressionNote& note : verdict.suppression_notes) {
    // The comment itself, from where it starts to the end of its line.
    Position start{note.suppression.line - 1, 0};
    size_t line_start = map.offset(start, PositionEncoding::kUtf8);
    size_t comment = line_start + note.suppression.col - 1;
    Position end = map.position(map.offset({start.line, UINT32_MAX}, PositionEncoding::kUtf8), encoding);
    w.begin_object().key("range");
    write_range(w, map.position(comment, encoding), end);
    w.key("severity").number(kSeverityWarning);
    w.key("source").string("tessaron");
    w.key("message").string(gate::describe(note));
    w.end_object();
  }
  w.end_array();
  return true;
}

}  // namespace tessaron::lsp
