/*
 * Writes the verdict as GitHub Actions workflow commands, lines that the runner turns into
 * annotations. render_github sends new violations, notes, checker errors and empty reports through
 * command(), then ends with the plain summary and status. Two layers of escaping apply in order:
 * escape_controls on the report's text, then the percent encoding that command() adds.
 */
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/shown_text.h"
#include "gate/source_position.h"

namespace tessaron::gate {
namespace {

// The message of a workflow command: %, CR and LF would end or garble it.
std::string escape_data(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The percent sign is encoded too, since a literal "%0A" in a message would otherwise be
      // decoded as a line feed.
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

// A property value: also ':' and ',', which separate properties.
std::string escape_property(std::string_view text) {
  std::string out;
  // escape_data runs first, so the percent signs added here are not encoded again: "a:b%" becomes
  // "a%3Ab%25".
  for (char c : escape_data(text)) {
    switch (c) {
      case ':': out += "%3A"; break;
      case ',': out += "%2C"; break;
      default: out += c;
    }
  }
  return out;
}

std::string command(const char* kind, const std::string* file, uint32_t line, uint32_t col, const std::string& title,
                    const std::string& message) {
  std::string out = std::string("::") + kind + " ";
  // A null `file` leaves out the whole location, and a zero line or column leaves out that
  // property.
  if (file) {
    out += "file=" + escape_property(*file);
    if (line > 0) out += ",line=" + std::to_string(line);
    if (col > 0) out += ",col=" + std::to_string(col);
    out += ",";
  }
  out += "title=" + escape_property(title) + "::" + escape_data(message) + "\n";
  return out;
}

}  // namespace

std::string render_github(const Verdict& v) {
  std::string out;
  Utf16Columns columns(v.sources);
  ShownSnippets snippets(v.sources);
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    // Covered violations get no annotation but still count in the summary.
    if (v.coverage[i] != Coverage::kNone) continue;
    const Violation& x = v.shown(i);
    // The lookup uses the path as reported; the escaped copy is for output only.
    uint32_t col = columns.of(x.file, x.line, x.col);
    const char* kind = x.severity == "high" ? "error" : "warning";
    std::string file = escape_controls(x.file);
    out +=
        command(kind, &file, x.line, col, escape_controls(x.rule), escape_controls(x.message) + "\n" + snippets.of(x));
  }
  for (const SuppressionNote& n : v.suppression_notes) {
    std::string file = escape_controls(n.file);
    out += command("warning", &file, n.suppression.line, n.suppression.col, kGateName, describe(n));
  }
  for (const StaleEntry& s : v.stale) {
    std::string file = escape_controls(s.entry.file);
    // The zeros leave out line and column, so the notice names the file alone. The line feed
    // before the advice is encoded by command(), which keeps the command on one line.
    out += command("notice", &file, 0, 0, kGateName, describe(s) + "\n" + stale_advice());
  }
  for (const UnreadSource& u : v.unread) out += command("warning", nullptr, 0, 0, kGateName, describe(u));
  for (const std::string& e : v.report.errors) {
    out += command("error", nullptr, 0, 0, "tessaron", escape_controls(e));
  }
  for (const std::string& name : v.empty_reports) {
    out += command("error", nullptr, 0, 0, kGateName, empty_run_text(v, name));
  }
  out += summary_text(v) + status_text(v) + "\n";
  return out;
}

}  // namespace tessaron::gate
