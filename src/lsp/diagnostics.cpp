/*
 * Checks one document's text and writes the result as a JSON array of diagnostics. Findings are
 * sorted, turned into a one-file report and judged by the gate's decide(); those it leaves visible
 * are written first, then its notes on suppression comments. Messages and severities come from the
 * verdict, while ranges come from the original findings, converted to the client's position
 * encoding.
 */
#include "lsp/diagnostics.h"

#include <algorithm>
#include <vector>

#include "common/json_writer.h"
#include "detect/finding.h"
#include "detect/rule_catalogue.h"
#include "gate/messages.h"
#include "gate/normal_path.h"
#include "gate/verdict.h"
#include "report/violation.h"

#ifndef TESSARON_DOC_DIR
#define TESSARON_DOC_DIR "/usr/local/share/doc/tessaron"
#endif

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
  const RuleInfo* rule = find_rule(rule_id);
  // An id missing from the catalogue serves as its own anchor.
  return std::string("file://") + TESSARON_DOC_DIR + "/rules.md#" + std::string(rule ? rule->anchor : rule_id);
}

bool check_document(Folder& folder, std::string_view path_text, std::string_view text, PositionEncoding encoding,
                    JsonWriter& w, const gate::Policy* policy) {
  std::vector<Finding> findings;
  if (!folder.scanner().find(path_text, text, findings)) {
    // Even a failed parse writes an empty array, so the writer still gets a complete value.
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
    // One violation per finding, in the same order: the loop below relies on this when it uses the
    // verdict's origin as an index into the findings.
    report.violations.push_back(violation_of(file, f));
  }
  gate::Judgement judgement;
  judgement.allow_empty = true;
  judgement.policy = policy;
  // The gate gets the text being checked, whatever path it asks for, so suppressions are read from
  // the same text as the findings.
  gate::Verdict verdict = gate::decide(std::move(report), folder.baseline(), judgement,
                                       [&](const std::string&) -> Result<std::string> { return std::string(text); });

  LineMap map(text);
  w.begin_array();
  // What the policy set aside is not among the verdict's violations; each
  // of those names its finding.
  for (size_t k = 0; k < verdict.report.violations.size(); ++k) {
    gate::Coverage coverage = verdict.coverage[k];
    if (coverage == gate::Coverage::kSuppressed) continue;
    if (coverage == gate::Coverage::kBaselined && folder.options().hide_baselined) continue;
    // Set-aside violations leave gaps, so k cannot index the findings. If the first of three is
    // set aside, k = 0 has origin 1.
    const Finding& f = findings[verdict.origin[k]];
    const Violation& shown = verdict.shown(k);
    int severity = shown.severity == "high" ? kSeverityError : kSeverityWarning;
    std::string message = shown.message;
    if (coverage == gate::Coverage::kBaselined) {
      // Replaces the severity chosen above, so a baselined finding is a hint even when it is
      // "high".
      severity = kSeverityHint;
      message += " (baselined)";
    }
    w.begin_object().key("range");
    write_range(w, map.position(f.start, encoding), map.position(f.end, encoding));
    w.key("severity").number(severity);
    w.key("code").string(f.rule_id());
    w.key("codeDescription").begin_object().key("href").string(rule_doc_href(f.rule_id())).end_object();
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
