#include <map>
#include <set>

#include "common/json_escape.h"
#include "gate/baseline.h"
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/source_position.h"

namespace tessaron::gate {
namespace {

struct RuleInfo {
  const char* id;
  const char* severity;
  const char* short_text;
  const char* full_text;
};

// The checker's four rules, always listed so that the tool's rule list does
// not depend on what one run happened to find.
constexpr RuleInfo kRules[] = {
    {"banned-import-in-component", "high",
     "Presentation file imports a data store or HTTP client module",
     "A component, page or view imports a database or HTTP client module (such as pg, "
     "@prisma/client or axios). Presentation code should reach data through a service layer."},
    {"raw-db-call-in-component", "high", "Presentation file calls a data method directly",
     "A component, page or view calls a data method such as query, execute or $queryRaw "
     "directly. Presentation code should reach data through a service layer."},
    {"inline-query-in-component", "medium", "Presentation file holds an inline SQL query",
     "A component, page or view holds a query written as a tagged template (sql`...`). Queries "
     "belong in a data-access layer."},
    {"raw-global-io-in-component", "high", "Presentation file calls a global transport function",
     "A component, page or view calls a global transport function such as fetch or "
     "XMLHttpRequest directly, unless the file declares that name itself. Requests belong in a "
     "service layer."},
};

const char* level_of(std::string_view severity) {
  if (severity == "high") return "error";
  if (severity == "medium") return "warning";
  return "note";
}

void text_object(std::string& out, std::string_view key, std::string_view text) {
  out += ",\"";
  out += key;
  out += "\":{\"text\":";
  append_json_string(out, text);
  out += '}';
}

void append_rule(std::string& out, std::string_view id, std::string_view severity,
                 std::string_view short_text, std::string_view full_text) {
  out += "{\"id\":";
  append_json_string(out, id);
  text_object(out, "shortDescription", short_text);
  text_object(out, "fullDescription", full_text);
  out += ",\"defaultConfiguration\":{\"level\":\"";
  out += level_of(severity);
  out += "\"},\"properties\":{\"tags\":[\"architecture\"]}}";
}

}  // namespace

std::string render_sarif(const Verdict& v) {
  const std::vector<Violation> kept = v.uncovered();

  // Rule index by id: the four known rules, then any other id met, sorted.
  std::map<std::string, size_t> rule_index;
  std::string rules;
  for (const RuleInfo& r : kRules) {
    if (!rules.empty()) rules += ',';
    rule_index.emplace(r.id, rule_index.size());
    append_rule(rules, r.id, r.severity, r.short_text, r.full_text);
  }
  std::set<std::string> other_ids;
  for (const Violation& x : kept) {
    if (!rule_index.count(x.rule)) other_ids.insert(x.rule);
  }
  for (const std::string& id : other_ids) {
    rule_index.emplace(id, rule_index.size());
    rules += ',';
    std::string text = "tessaron rule " + id;
    append_rule(rules, id, "", text, text);
  }

  std::string out =
      "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
      "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"tessaron\",\"version\":\"";
  out += kGateVersion;
  out += "\",\"rules\":[" + rules + "]}},\"columnKind\":\"utf16CodeUnits\",\"results\":[";

  Utf16Columns columns(v.sources);
  std::map<std::string, uint64_t> occurrences;
  for (size_t i = 0; i < kept.size(); ++i) {
    const Violation& x = kept[i];
    uint32_t col = columns.of(x.file, x.line, x.col);
    std::string print = fingerprint(x);
    uint64_t occurrence = ++occurrences[print];
    if (i) out += ',';
    out += "{\"ruleId\":";
    append_json_string(out, x.rule);
    out += ",\"ruleIndex\":" + std::to_string(rule_index[x.rule]);
    out += ",\"level\":\"";
    out += level_of(x.severity);
    out += '"';
    text_object(out, "message", x.message);
    out += ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    append_json_string(out, path_to_uri(x.file));
    out += "},\"region\":{\"startLine\":" + std::to_string(x.line) +
           ",\"startColumn\":" + std::to_string(col);
    out += "}}}],\"partialFingerprints\":{\"tessaron/v1\":\"" + print + ":" +
           std::to_string(occurrence) + "\"}}";
  }
  out += "],\"invocations\":[{\"executionSuccessful\":";
  out += v.report.errors.empty() ? "true" : "false";
  if (!v.report.errors.empty()) {
    out += ",\"toolExecutionNotifications\":[";
    for (size_t i = 0; i < v.report.errors.size(); ++i) {
      if (i) out += ',';
      out += "{\"level\":\"error\"";
      text_object(out, "message", v.report.errors[i]);
      out += '}';
    }
    out += ']';
  }
  out += "}]}]}\n";
  return out;
}

}  // namespace tessaron::gate
