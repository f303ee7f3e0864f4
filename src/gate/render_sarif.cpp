/*
 * Turns a verdict into one SARIF 2.1.0 document with a single run, written front to back through
 * one JsonWriter. The uncovered violations are gathered first, because the rule list precedes the
 * results and must already hold each id they use. Writing the rules fills a map from id to array
 * position, which the results then look up for their ruleIndex. Kept violations come before those
 * a policy set aside, and both draw on the same occurrence counts for their fingerprints.
 */
#include <map>
#include <set>

#include "common/json_writer.h"
#include "detect/rule_catalogue.h"
#include "gate/baseline.h"
#include "gate/messages.h"
#include "gate/render.h"
#include "gate/source_position.h"

namespace tessaron::gate {
namespace {

// A severity other than these two falls through to "note", including the empty one that
// render_sarif passes for ids outside the catalogue.
const char* level_of(std::string_view severity) {
  if (severity == "high") return "error";
  if (severity == "medium") return "warning";
  return "note";
}

// "KEY":{"text":TEXT}, SARIF's form of a message.
void text_object(JsonWriter& w, std::string_view key, std::string_view text) {
  w.key(key).begin_object().key("text").string(text).end_object();
}

void write_rule(JsonWriter& w, std::string_view id, std::string_view severity, std::string_view short_text,
                std::string_view full_text) {
  w.begin_object().key("id").string(id);
  text_object(w, "shortDescription", short_text);
  text_object(w, "fullDescription", full_text);
  w.key("defaultConfiguration").begin_object().key("level").string(level_of(severity)).end_object();
  w.key("properties").begin_object().key("tags").begin_array().string("architecture").end_array().end_object();
  w.end_object();
}

// A result: the violation, and for one the policy set aside, its
// suppression with the justification.
void write_result(JsonWriter& w, const Violation& x, size_t rule, uint32_t col, const std::string& print,
                  const std::string* justification) {
  // The writer nests by call order, so each begin here needs its end in reverse order before the
  // function returns, or the next result would land inside this one.
  w.begin_object();
  w.key("ruleId").string(x.rule);
  w.key("ruleIndex").unsigned_number(rule);
  w.key("level").string(level_of(x.severity));
  text_object(w, "message", x.message);
  w.key("locations").begin_array().begin_object().key("physicalLocation").begin_object();
  w.key("artifactLocation").begin_object().key("uri").string(path_to_uri(x.file)).end_object();
  w.key("region").begin_object().key("startLine").unsigned_number(x.line);
  w.key("startColumn").unsigned_number(col).end_object();
  w.end_object().end_object().end_array();  // physicalLocation, location, locations
  w.key("partialFingerprints").begin_object();
  w.key("tessaron/v1").string(print);
  w.end_object();
  // A null justification marks a violation that still counts, and it gets no suppressions member
  // at all.
  if (justification) {
    w.key("suppressions").begin_array().begin_object();
    w.key("kind").string("external").key("justification").string(*justification);
    w.end_object().end_array();
  }
  w.end_object();
}

}  // namespace

std::string render_sarif(const Verdict& v) {
  // The new violations as shown (a policy's severity and hint), each with
  // the checker's record, which its fingerprint is made of.
  std::vector<Violation> kept;
  // Runs parallel to kept: records[k] is the unmodified form of kept[k]. The pointers lead into
  // the verdict's own vector, which is const here, so growing kept does not disturb them.
  std::vector<const Violation*> records;
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    // Baselined and suppressed violations are left out of the document entirely, unlike those in
    // v.set_aside, which are written with a suppression.
    if (v.coverage[i] != Coverage::kNone) continue;
    kept.push_back(v.shown(i));
    records.push_back(&v.report.violations[i]);
  }

  JsonWriter w;
  w.begin_object();
  w.key("$schema").string("https://json.schemastore.org/sarif-2.1.0.json");
  w.key("version").string("2.1.0");
  w.key("runs").begin_array().begin_object();
  w.key("tool").begin_object().key("driver").begin_object();
  w.key("name").string("tessaron");
  w.key("version").string(kGateVersion);

  // Rule index by id: the checker's rules, always listed so that the tool's
  // rule list does not depend on what one run happened to find, then any
  // other id met, sorted.
  std::map<std::string, size_t> rule_index;
  w.key("rules").begin_array();
  for (const RuleInfo& r : kRuleCatalogue) {
    // The map's size before the insertion is the position of the rule about to be written: the
    // first gets 0, the second 1. This holds only while catalogue ids are distinct, since a
    // repeated id would add an array entry without growing the map.
    rule_index.emplace(r.id, rule_index.size());
    write_rule(w, r.id, r.severity, r.short_text, r.full_text);
  }
  std::set<std::string> other_ids;
  for (const Violation& x : kept) {
    if (!rule_index.count(x.rule)) other_ids.insert(x.rule);
  }
  // Ids found only on set-aside violations need an entry too, because those results also carry a
  // ruleIndex.
  for (const SetAside& a : v.set_aside) {
    if (!rule_index.count(a.violation.rule)) other_ids.insert(a.violation.rule);
  }
  for (const std::string& id : other_ids) {
    // Numbering continues where the catalogue stopped: after 10 catalogue rules, the first other
    // id gets 10.
    rule_index.emplace(id, rule_index.size());
    std::string text = "tessaron rule " + id;
    write_rule(w, id, "", text, text);
  }
  w.end_array().end_object().end_object();  // rules, driver, tool
  // Declares the unit of every startColumn below, so columns must go through Utf16Columns rather
  // than be written as the report gives them.
  w.key("columnKind").string("utf16CodeUnits");

  w.key("results").begin_array();
  Utf16Columns columns(v.sources);
  std::map<std::string, uint64_t> occurrences;
  for (size_t k = 0; k < kept.size(); ++k) {
    const Violation& x = kept[k];
    std::string print = fingerprint(*records[k]);
    // Numbers equal fingerprints so that each result's stays distinct: two kept violations with
    // print F become F:1 and F:2, and a set-aside one with the same print then becomes F:3. The
    // order of the two loops therefore affects the numbers.
    const uint64_t occurrence = ++occurrences[print];
    print += ':';
    print += std::to_string(occurrence);
    write_result(w, x, rule_index[x.rule], columns.of(x.file, x.line, x.col), print, nullptr);
  }
  for (const SetAside& a : v.set_aside) {
    const Violation& x = a.violation;
    std::string print = fingerprint(x);
    const uint64_t occurrence = ++occurrences[print];
    print += ':';
    print += std::to_string(occurrence);
    // Reads the policy's name, so a verdict with set-aside violations must also have a policy.
    std::string justification = a.why + " set aside by " + v.policy->name;
    write_result(w, x, rule_index[x.rule], columns.of(x.file, x.line, x.col), print, &justification);
  }
  w.end_array();

  w.key("invocations").begin_array().begin_object();
  // Depends on the checker's errors alone; violations found do not make the execution
  // unsuccessful.
  w.key("executionSuccessful").boolean(v.report.errors.empty());
  if (!v.report.errors.empty()) {
    w.key("toolExecutionNotifications").begin_array();
    for (const std::string& error : v.report.errors) {
      w.begin_object().key("level").string("error");
      text_object(w, "message", error);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object().end_array();               // invocation, invocations
  w.end_object().end_array().end_object();  // run, runs, document
  return w.take() + "\n";
}

}  // namespace tessaron::gate
