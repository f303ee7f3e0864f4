/*
 * Renders a verdict as text for a terminal or log, and as a JSON report. The text form lists each
 * uncovered violation with its snippet, then appends the tail of notes, errors, summary and
 * status, which can also be rendered alone. Colour is a flag passed down to a palette, so the
 * wording is the same with and without it.
 */
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/shown_text.h"

namespace tessaron::gate {
namespace {

struct Palette {
  bool on;
  // The closing code resets every attribute, so painted pieces are joined side by side and not
  // nested: an inner piece would end the outer one's colour.
  std::string paint(const char* code, const std::string& text) const {
    return on ? std::string("\x1b[") + code + "m" + text + "\x1b[0m" : text;
  }
  std::string bold(const std::string& t) const { return paint("1", t); }
  std::string red(const std::string& t) const { return paint("1;31", t); }
  std::string yellow(const std::string& t) const { return paint("33", t); }
  std::string green(const std::string& t) const { return paint("32", t); }
  std::string dim(const std::string& t) const { return paint("2", t); }
};

std::string location(const std::string& file, uint32_t line, uint32_t col) {
  return escape_controls(file) + ":" + std::to_string(line) + ":" + std::to_string(col) + ":";
}

}  // namespace

std::string render_tail(const Verdict& v, bool color) {
  Palette p{color};
  std::string out;
  const std::string warning = p.yellow("warning:");
  const std::string error = p.red("error:");
  for (const SuppressionNote& n : v.suppression_notes) {
    out += p.bold(location(n.file, n.suppression.line, n.suppression.col)) + " " + warning + " " + describe(n) + "\n";
  }
  for (const StaleEntry& s : v.stale) out += warning + " " + describe(s) + "\n";
  // Given once after all the stale entries, not once per entry.
  if (!v.stale.empty()) out += p.dim(stale_advice()) + "\n";
  for (const UnreadSource& u : v.unread) out += warning + " " + describe(u) + "\n";
  for (const std::string& e : v.report.errors) out += error + " " + escape_controls(e) + "\n";
  for (const std::string& name : v.empty_reports) out += error + " " + empty_run_text(v, name) + "\n";
  // Separates the notes from the summary, and is skipped when there were none, so the tail never
  // starts with a blank line.
  if (!out.empty()) out += "\n";
  out += summary_text(v);
  std::string status = status_text(v);
  out += (v.status == 0 ? p.green(status) : p.red(status)) + "\n";
  return out;
}

std::string render_text(const Verdict& v, bool color) {
  Palette p{color};
  std::string out;
  ShownSnippets snippets(v.sources);
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    if (v.coverage[i] != Coverage::kNone) continue;
    const Violation& x = v.shown(i);
    std::string shown_severity = escape_controls(x.severity);
    // Compares the raw severity and prints the escaped one; anything but "high" is yellow.
    std::string severity = x.severity == "high" ? p.red(shown_severity) : p.yellow(shown_severity);
    out += p.bold(location(x.file, x.line, x.col)) + " " + severity + " " + escape_controls(x.rule) + ": " +
           escape_controls(x.message) + "\n    " + p.dim(snippets.of(x)) + "\n";
  }
  if (!out.empty()) out += "\n";
  return out + render_tail(v, color);
}

std::string render_json(const Verdict& v) {
  Report filtered;
  filtered.violations = v.uncovered();
  // The scanned count and errors stay those of the whole run; only the violations are filtered.
  filtered.scanned = v.report.scanned;
  filtered.errors = v.report.errors;
  return render_report(filtered);
}

}  // namespace tessaron::gate
